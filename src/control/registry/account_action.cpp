/*
 * Runs an account action on its own thread and ties its end to the registry's status. The registry
 * must accept the action before a thread is started, and it must outlive that thread, which closes
 * the action through a reference to it.
 */
#include "control/registry/account_action.h"

#include <fmt/core.h>

#include "core/error.h"
#include "core/scope_exit.h"

namespace velmor::control {
namespace {

struct ActionTexts {
  std::string_view mode;
  std::string_view unexpected_end;
};

// In the order of AccountActionKind.
constexpr ActionTexts kActions[] = {
    {"reach", "Moving to the active account stopped unexpectedly."},
    {"switch", "The account switch stopped unexpectedly - try again."},
    {"visit", "The visit stopped unexpectedly."}};

}  // namespace

bool account_action_spawn(WorkRegistry& work, ThreadGroup& threads, AccountActionKind kind,
                          std::string_view slug, double now, std::function<void()> body) {
  const ActionTexts& texts = kActions[static_cast<size_t>(kind)];
  const auto action = work.account_action_begin(texts.mode, slug, now);
  if (!action) return false;

  const auto close = [&work, &texts, id = *action] {
    work.account_action_close(id, texts.unexpected_end);
  };
  const bool started = attempt([&] {
    threads.start(fmt::format("account-{}", texts.mode), [close, body = std::move(body)] {
      const ScopeExit closing(close);
      body();
    });
  });
  // No thread means no ScopeExit to close the action; left open, it would stay running and block
  // the ones after it.
  if (!started) close();
  return started;
}

}  // namespace velmor::control
