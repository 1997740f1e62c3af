/*
 * Runs a restart as a fixed sequence: ask for blockers, claim the restart, ready the hand-over,
 * launch the new copy, and only then let this process go. `pending_` is the one state that
 * requests share, and a failed step gives the claim back so that a later request can try again.
 * The elevated path asks the same questions but ends in a refusal that carries the launch's
 * reason.
 */
#include "services/update/program_restart.h"

#include <fmt/core.h>
#include <fmt/ranges.h>

#include "core/error.h"

namespace velmor::services {
namespace {

DynValue launch_failed(std::string_view error) {
  return DynObject{{"success", false},
                   {"detail", fmt::format("Could not start a new Velmor: {}. Nothing was stopped, "
                                          "so this one is still running.",
                                          error)}};
}

DynValue elevation_failed(std::string_view error) {
  return DynObject{
      {"success", false},
      {"detail", fmt::format("Could not ask Windows for administrator rights ({}). Nothing was "
                             "stopped, so this Velmor is still running.",
                             error)}};
}

DynArray texts(const std::vector<std::string>& blockers) {
  return DynArray(blockers.begin(), blockers.end());
}

}  // namespace

DynValue restart_busy_reply(const std::vector<std::string>& blockers) {
  // Both callers pass a list that is not empty, which the sentence needs; two blockers are joined
  // as "A and B".
  return DynObject{{"success", false},
                   {"busy", true},
                   {"blockers", texts(blockers)},
                   {"detail", fmt::format("Not restarting because {}. Restarting now would "
                                          "abandon it.",
                                          fmt::join(blockers, " and "))}};
}

// The atomic exchange lets one of several simultaneous requests through, with nothing returned;
// the others get a success reply, since the restart they want is under way. Whoever gets through
// must clear `pending_` on failure, or later requests would hear "already restarting" for good.
std::optional<DynValue> ProgramRestart::claim() {
  bool idle = false;
  if (pending_.compare_exchange_strong(idle, true)) return std::nullopt;
  return DynObject{{"success", true},
                   {"already_restarting", true},
                   {"port", host_.port()},
                   {"detail",
                    "Velmor is already restarting. This page reconnects on its own once it is "
                    "back."}};
}

DynValue ProgramRestart::restart(bool force) {
  const std::vector<std::string> blockers = host_.blockers();
  // Checked before the claim, so a busy refusal has nothing to release.
  if (!force && !blockers.empty()) return restart_busy_reply(blockers);
  if (auto under_way = claim()) return *under_way;
  std::unique_ptr<HandOver> hand_over;
  try {
    hand_over = host_.hand_over_ready();
  } catch (const Error& error) {
    pending_ = false;
    return launch_failed("the restart could not hand over: " + error.message());
  }
  try {
    host_.launch();
  } catch (const Error& error) {
    // The hand-over is cancelled before the claim is released, so a new attempt cannot start while
    // this one is still armed.
    hand_over->cancel();
    pending_ = false;
    return launch_failed(error.message());
  }
  // `pending_` stays set from here on, so a request that arrives before the process ends starts no
  // second copy. "forced" below is true only if there were blockers to override.
  hand_over->go();
  return DynObject{{"success", true},
                   {"forced", !blockers.empty()},
                   {"blockers", texts(blockers)},
                   {"port", host_.port()},
                   {"detail", "Restarting. This page reconnects on its own once Velmor is back."}};
}

DynValue ProgramRestart::restart_elevated() {
  if (host_.elevated()) {
    return DynObject{{"success", false},
                     {"already_elevated", true},
                     {"detail", "Velmor is already running as administrator."}};
  }
  const std::vector<std::string> blockers = host_.blockers();
  if (!blockers.empty()) return restart_busy_reply(blockers);
  if (auto under_way = claim()) return *under_way;
  // This system has no elevation prompt: the launch only says why it cannot ask.
  const std::string error = host_.launch_elevated();
  // This process stays, so the claim is given back for a later restart.
  pending_ = false;
  return elevation_failed(error);
}

}  // namespace velmor::services
