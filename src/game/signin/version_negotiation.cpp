#include "game/signin/version_negotiation.h"

#include "core/log/log.h"
#include "core/ranges.h"
#include "core/scope_exit.h"
#include "core/value/value.h"
#include "game/api/result_codes.h"
#include "game/signin/guarded_request.h"
#include "game/version/game_version.h"
#include "game/version/version_order.h"

namespace velmor::game {
namespace {

using Versions = std::vector<std::string>;

constexpr Logger kLog("appver_probe");
constexpr double kGuessSpacingSeconds = 6 * 3600;
constexpr int kPatchGuesses = 5;

class Negotiation {
 public:
  Negotiation(GameSession& session, Endpoint endpoint, const DynValue& arguments)
      : session_(session),
        version_(session.services.version),
        endpoint_(endpoint),
        arguments_(arguments),
        declared_(session.app_ver) {}

  // Nothing when every version is refused.
  std::optional<DynValue> run() {
    for (auto& candidate : candidates()) {
      (version_.version_held_back(candidate) ? held_ : free_).push_back(std::move(candidate));
    }
    // A trial may add to the list.
    for (size_t i = 0; i < free_.size(); ++i) {
      if (auto reply = app_ver_try(free_[i])) return reply;
    }
    for (const auto& candidate : held_) {
      if (auto reply = try_held_back(candidate)) return reply;
    }
    return std::nullopt;
  }

 private:
  Versions candidates() {
    Versions found;
    const auto installed = version_.installed_game_version();
    const double now = session_.services.clock.now();
    auto probe = session_.services.probe.lock();
    if (installed && version_newer(*installed, declared_) &&
        push_unique(probe->installed_tried, *installed)) {
      found.push_back(*installed);
    }
    previous_guess_at_ = probe->last_guess_at;
    if (now - probe->last_guess_at < kGuessSpacingSeconds) return found;

    probe->last_guess_at = now;
    if (!is_three_part_version(declared_)) return found;
    const auto key = version_key(declared_);
    for (int step = 1; step <= kPatchGuesses; ++step) {
      push_unique(found, fmt::format("{}.{}.{}", key[0], key[1], i128{key[2]} + step));
    }
    push_unique(found, fmt::format("{}.{}.0", key[0], i128{key[1]} + 1));
    return found;
  }

  std::optional<DynValue> app_ver_try(const std::string candidate) {
    session_.app_ver = candidate;
    try {
      DynValue reply = signin_request_send(session_, endpoint_, arguments_);
      app_ver_accepted(candidate);
      return reply;
    } catch (const GameApiError& error) {
      const auto code = error.result_code();
      if (code && !is_one_of(*code, result_code::kAppVersionRefused, result_code::kTicketRefused)) {
        app_ver_accepted(candidate);
        throw;
      }
      session_.app_ver = declared_;
      if (!code) {
        // The game has not answered, so this batch of guesses does not count.
        session_.services.probe.lock()->last_guess_at = previous_guess_at_;
        throw;
      }
      if (code == result_code::kTicketRefused) queue_first_patch(candidate);
      return std::nullopt;
    }
  }

  // A 501 for "a.b.0" suggests that the game has gone on to "a.b.1".
  void queue_first_patch(const std::string& candidate) {
    const auto key = version_key(candidate);
    if (key.size() != 3 || key[2] != 0) return;
    const std::string next = fmt::format("{}.{}.1", key[0], key[1]);
    if (!contains(held_, next)) push_unique(free_, next);
  }

  std::optional<DynValue> try_held_back(const std::string& candidate) {
    kLog.warn(
        "Every other game version was refused (204) - trying {}, which was held back after a blank "
        "account.",
        candidate);
    game_version_proof_update(version_.folder(), candidate);
    const ScopeExit hold_again([&] {
      if (session_.app_ver != candidate) game_version_proof_mark_bad(version_.folder(), candidate);
    });
    return app_ver_try(candidate);
  }

  void app_ver_accepted(const std::string& candidate) {
    const bool installed = contains(session_.services.probe.lock()->installed_tried, candidate);
    kLog.warn(
        "The game updated to app version {} (Velmor was declaring {}; {}) - detected and adopted "
        "automatically; nothing to do.",
        candidate, declared_, installed ? "read from the installed game" : "probed");
    version_.game_version_adopt(candidate);
  }

  GameSession& session_;
  GameVersion& version_;
  Endpoint endpoint_;
  const DynValue& arguments_;
  const std::string declared_;
  Versions free_;
  Versions held_;
  double previous_guess_at_ = 0;
};

}  // namespace

DynValue negotiate_game_version(GameSession& session, Endpoint endpoint, const DynValue& arguments,
                                const GameApiError& refusal) {
  if (auto reply = Negotiation(session, endpoint, arguments).run()) return std::move(*reply);
  const std::string message = fmt::format(
      "API error 204 on {}: the game app updated - Velmor declared app version {} and the server "
      "no "
      "longer accepts it. Open Settings > Game version and enter the version shown on the game's "
      "title screen; it applies on the next sign-in.",
      session.path(endpoint), session.app_ver);
  kLog.error("{}", message);
  throw GameApiError(GameApiError::Type::ApiError, message, result_code::kAppVersionRefused,
                     refusal.reply());
}

}  // namespace velmor::game
