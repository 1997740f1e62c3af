/*
 * Judges whether game work can start now from the work registry and the run state, and puts the
 * answer into words. busy_reason and upgrade_when_text both rest on program_busy. Nothing is
 * reserved, so an answer can be outdated once it is returned.
 */
#include "control/accounts/queued_action_timing.h"

#include <algorithm>

#include "core/text/text.h"

namespace velmor::control {
namespace {

// True for empty text as well, since all_of finds no counterexample; account_display_name tests
// for an empty label first.
bool only_digits(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool program_busy(const WorkRegistry& work, const career::RunState& run_state) {
  constexpr WorkKind kHolders[] = {WorkKind::CareerLoop, WorkKind::IndependentTraining,
                                   WorkKind::Collect, WorkKind::Dailies};
  return std::ranges::any_of(kHolders, [&](WorkKind kind) { return work.is_registered(kind); }) ||
         run_state.running();
}

std::string busy_reason(const WorkRegistry& work, const career::RunState& run_state) {
  if (work.account_action_running()) return "an account switch or visit is running";
  if (program_busy(work, run_state)) {
    return "Velmor is running (a career, the dailies or another run holds the session)";
  }
  return {};
}

QueuedWhen upgrade_when_text(const accounts::GameAccountStore& store, const WorkRegistry& work,
                             const career::RunState& run_state, std::string_view slug) {
  // Only the active account can be told to wait for a gap between careers; with the program idle,
  // even that one gets next_visit.
  if (slug == store.active_slug_read() && program_busy(work, run_state)) {
    return {"between_careers",
            "between careers (or with the next dailies) - never during a career"};
  }
  return {"next_visit", "at " + account_display_name(store, slug) + "'s next visit"};
}

std::string account_display_name(const accounts::GameAccountStore& store, std::string_view slug) {
  const accounts::GameAccount account = store.account_by_slug(slug);
  std::string name(py_strip(account["name"].text()));
  if (name.empty()) {
    const std::string label(py_strip(account["label"].text()));
    // With a blank name, the label "Main" gives "Main", while "12345" leaves the name empty for
    // the fallback below.
    if (!label.empty() && !only_digits(label)) name = label;
  }
  return name.empty() ? "this account" : name;
}

}  // namespace velmor::control
