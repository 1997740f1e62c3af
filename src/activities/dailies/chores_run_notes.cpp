/*
 * Turns one ChoreAnswer into one entry under its key in the run's results. The cases are tried in
 * a fixed order and the first that fits returns: a value, 102, 205, maintenance, and last an
 * error. Only that last case adds an issue to the run.
 */
#include "activities/dailies/chores_run_notes.h"

#include <fmt/core.h>

#include "activities/dailies/chore_context.h"
#include "activities/dailies/chores_run_reply.h"

namespace velmor::activities {
namespace {

constexpr i64 kRefusedScreen = 102;
constexpr i64 kNotOpen = 205;

// A blocked edge counts as 403 whatever code the error carries; a kind that is not listed has no
// code, so it matches neither 102 nor 205.
std::optional<i64> code_of(const game::GameApiError& error) {
  if (error.type() == game::GameApiError::Type::EdgeBlocked) return 403;
  switch (error.type()) {
    case game::GameApiError::Type::ApiError:
    case game::GameApiError::Type::TransportRejected:
    case game::GameApiError::Type::AuthError: return error.code();
    default: return std::nullopt;
  }
}

}  // namespace

bool chore_availability_note(DailiesRunContext& run, DailiesResults& results, std::string_view key,
                             std::string_view label, const ChoreAnswer& answer,
                             bool career_active) {
  if (answer.value) {
    results.results.set(key, *answer.value);
    return false;
  }
  const std::optional<i64> code = answer.refusal ? code_of(*answer.refusal) : std::nullopt;
  const std::string code_text = code ? std::to_string(*code) : "None";
  const auto skip = [&](std::string reason) {
    results.results.set(key, chore_skipped_outcome(reason));
  };
  if (code == kRefusedScreen) {
    // Logged through dailies_log rather than dailies_log_once, and answered false, so a refusal
    // during a career is not counted by race_list_refusal_count.
    if (key == "daily_races" && career_active) {
      dailies_log(run, "warning",
                  fmt::format("{}: the game refused the screen (102) while a career is mid-run — "
                              "deferred, not cleared. Run dailies again once the session banks.",
                              label));
      skip("deferred while a career is mid-run (102)");
      return false;
    }
    const bool race_list = key == "daily_races";
    // The once-key holds the chore and the code, as in "daily_races-unavailable-102", so one
    // chore's notice does not stand for another's.
    dailies_log_once(
        run, fmt::format("{}-unavailable-{}", key, code_text), "warning",
        race_list ? fmt::format("{}: the game refused the race list (102) — not a cleared day; "
                                "Velmor asks again in about 30 min.",
                                label)
                  : fmt::format("{}: unavailable right now (already cleared or closed) — skipped.",
                                label));
    skip("unavailable (102)");
    return race_list;
  }
  if (code == kNotOpen) {
    dailies_log_once(run, fmt::format("{}-unavailable-{}", key, code_text), "warning",
                     fmt::format("{}: not available on this account right now (already cleared, "
                                 "closed, or not unlocked yet) - skipped. (Still re-checked each "
                                 "run; this notice shows once per day.)",
                                 label));
    skip(fmt::format("unavailable ({})", code_text));
    return false;
  }
  // Asked after 102 and 205, so those two keep their own wording even if the test would take them.
  if (run.maintenance_test(code)) {
    dailies_log_once(run, fmt::format("{}-maintenance-{}", key, code_text), "info",
                     fmt::format("{}: the game says this feature is under maintenance ({}) - "
                                 "skipped; it returns on its own.",
                                 label, code_text));
    skip(fmt::format("maintenance ({})", code_text));
    return false;
  }
  // The failure text is read only when there is no refusal, and the same text goes to the log, the
  // result and the issues.
  const std::string text = answer.refusal ? answer.refusal->message() : answer.failure;
  dailies_log(run, "error", fmt::format("{} error ({}): {}", label, code_text, text));
  results.results.set(key, DynObject{{"error", text}});
  results.issues.push_back(fmt::format("{}: {}", label, text));
  return false;
}

}  // namespace velmor::activities
