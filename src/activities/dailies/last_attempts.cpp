/*
 * Turns the results of the two race chores into short records that tell the player how today's
 * attempt went. last_attempt_record picks an outcome and a sentence from the result, by table
 * where the wording is fixed and by pattern otherwise. last_attempts_record does this for both
 * chores, puts the records in the run's summary, and then stores them in the account's state if
 * the account can be found. A chore that yields no record leaves its earlier one untouched.
 */
#include "activities/dailies/last_attempts.h"

#include <fmt/format.h>

#include <cmath>

#include "activities/dailies/after_run.h"
#include "core/log/log.h"
#include "core/text/text.h"

namespace velmor::activities {
namespace {

constexpr Logger kLog("dailies");
constexpr std::string_view kAgain = "Velmor tries again next run.";
// The placeholders {L} and {T} are filled in by worded, not by fmt, so these texts must go through
// it before they are shown.
constexpr std::string_view kFinished =
    "{L} is finished for today - the next ones open after the 11:00 ET reset.";
constexpr std::string_view kRecordUnreadable = "Couldn't read today's {L} record. {T}";

// One table row: what to match, the outcome stored with the record, and the text to fill in. Row
// order matters in kSkipped, which matches by prefix: "unavailable (205)" has to stand before
// "unavailable", or its own text would never be chosen. kDetails compares whole strings, so its
// order is free.
struct Wording {
  std::string_view match;
  std::string_view outcome;
  std::string_view text;
};

// By the chore's "skipped", the first that it starts with.
constexpr Wording kSkipped[] = {
    {"unavailable (205)", "unavailable",
     "{L} isn't unlocked on this account yet (the game said 205). {T}"},
    {"unavailable", "unavailable",
     "The game refused {L} (code 102). That code means either that today's races are already "
     "cleared or closed, or that the game sees this account in a state it can't race from right "
     "now "
     "(for example a career still running, or a race left half-entered). Velmor asks again every "
     "run; racing once by hand in the game has cleared it before, otherwise it clears at the 11:00 "
     "ET reset."},
    {"deferred", "deferred",
     "{L} was refused (102) while a career was mid-run - deferred, not cleared. {T}"},
    {"maintenance", "unavailable", "The game says {L} is under maintenance. {T}"},
};

// By the chore's "detail", exactly.
constexpr Wording kDetails[] = {
    {"", "none", "No {L} race was entered this run."},
    {"no veteran", "waiting",
     "This account has no veterans yet, so there is nothing to race in {L} - it races once a "
     "career "
     "has finished."},
    {"no selection", "done",
     "No {L} is selected and none is open to enter automatically today (all run, no event on, or "
     "not unlocked on this account yet)."},
    {"unavailable (102)", "retry",
     "The game refused {L} (code 102) - this is not a cleared day (that answers 1053). Velmor asks "
     "again in about 30 minutes; racing once by hand in the game has cleared it before."},
    {"racing voz missing", "needs_setup",
     "The Racing Voz chosen for {L} is no longer on this account - pick another on Dailies."},
    {"choice unavailable", "unavailable",
     "Your {L} pick isn't in today's race list - Velmor skips it rather than racing something "
     "else. "
     "{T}"},
    {"no plays left (1053)", "done", kFinished},
    {"cap reached earlier today", "done", kFinished},
    {"no plays left (remembered)", "done", kFinished},
    {"day record unreadable", "retry", kRecordUnreadable},
    {"limited roster unreadable", "retry", kRecordUnreadable},
    {"entry unconfirmed (208)", "retry",
     "The game answered \"busy\" (208) to a {L} entry and it couldn't be confirmed. {T}"},
    {"entry unconfirmed (no answer)", "retry",
     "No answer came back from the game to a {L} entry, so whether it went through couldn't be "
     "confirmed - nothing more was entered. {T}"},
    {"selected race unavailable", "needs_setup",
     "The Legend Race you selected isn't offered today (the event may have ended) - pick another, "
     "or "
     "leave it on automatic."},
    {"half-entered race pending", "retry",
     "A race left half-entered in the game is in the way of {L}. Finishing or leaving it in the "
     "game "
     "clears it; Velmor tries again next run."},
    {"half-entered race could not be finished", "unavailable",
     "A race left half-entered in the game could not be finished - open {L} once in the game to "
     "clear it. Not entered again until the 11:00 ET reset."},
};

std::string worded(std::string_view text, std::string_view label) {
  return replace_all(replace_all(text, "{L}", label), "{T}", kAgain);
}

// Tries the table first, then the "retry later" forms, and last a general sentence that quotes the
// reason, so an unknown reason still gives a record.
std::pair<std::string, std::string> skipped_wording(const std::string& skipped,
                                                    std::string_view label) {
  for (const Wording& wording : kSkipped) {
    if (skipped.starts_with(wording.match)) {
      return {std::string(wording.outcome), worded(wording.text, label)};
    }
  }
  constexpr std::string_view kRetryLater = "retry later: ";
  // The reason after the prefix is shown as it is: "retry later: busy" for Daily Races becomes
  // "Daily Races: busy - Velmor tries again next run." Unreadable veterans are held back for the
  // sentence below.
  if (skipped.starts_with(kRetryLater) &&
      skipped.substr(kRetryLater.size()) != "veterans unreadable") {
    return {"retry", fmt::format("{}: {} - {}", label, skipped.substr(kRetryLater.size()), kAgain)};
  }
  // Takes the veterans case and a bare "retry later" that has no reason after it.
  if (skipped.starts_with("retry later")) {
    return {"retry", fmt::format("Couldn't read this account's veteran list this run. {}", kAgain)};
  }
  return {"unavailable", fmt::format("{} was skipped ({}). {}", label, skipped, kAgain)};
}

std::optional<std::pair<std::string, std::string>> detail_wording(const std::string& detail,
                                                                  std::string_view label) {
  // Such a visit made no attempt of its own to report. Returning nothing keeps the record of the
  // last real attempt.
  if (detail == "resume-only") return std::nullopt;
  for (const Wording& wording : kDetails) {
    if (detail == wording.match)
      return std::pair{std::string(wording.outcome), worded(wording.text, label)};
  }
  // The whole detail is quoted, so a code it carries reaches the player.
  if (detail.starts_with("pending race refused")) {
    return std::pair{std::string("retry"),
                     fmt::format("The game refused to finish a race left half-entered ({}). {}",
                                 detail, kAgain)};
  }
  constexpr std::string_view kRefusedAt = "refused at ";
  // What follows the prefix names the step: "refused at entry" reads "The game refused Daily Races
  // at its entry step."
  if (detail.starts_with(kRefusedAt)) {
    return std::pair{std::string("retry"),
                     fmt::format("The game refused {} at its {} step. {}", label,
                                 detail.substr(kRefusedAt.size()), kAgain)};
  }
  // An unlisted detail is quoted as it stands and counted as worth a retry.
  return std::pair{std::string("retry"),
                   fmt::format("{} did not run: {}. {}", label, detail, kAgain)};
}

}  // namespace

// The fields are tried in a fixed order: `skipped`, then `error`, then a list of completed races,
// then `detail`. A result with both an error and completed races is therefore reported as failed.
// Nothing comes back for a result that isn't an object or a detail that asks for no record.
std::optional<DynObject> last_attempt_record(const DynValue& result, std::string_view label,
                                             const std::string& day, double now) {
  if (!result.is_object()) return std::nullopt;
  std::optional<std::pair<std::string, std::string>> wording;
  // A missing detail becomes empty text, which has its own row in kDetails: no race was entered.
  const std::string detail = result["detail"].is_string() ? *result["detail"].as_string() : "";
  if (result["skipped"].is_string()) {
    wording = skipped_wording(*result["skipped"].as_string(), label);
  } else if (result["error"].is_string()) {
    wording = std::pair{std::string("error"), fmt::format("{} failed: {}. {}", label,
                                                          *result["error"].as_string(), kAgain)};
  } else if (const DynArray* completed = result["completed"].as_array();
             completed && !completed->empty()) {
    const size_t count = completed->size();
    // Races can be run and the day used up in the same visit, shown by the flag or by a detail
    // such as "no plays left (1053)". Three races then read "Ran 3 races this run. Today's are now
    // used up."
    const bool used_up = result["exhausted"].truthy() ||
                         (char_count(detail) > 12 && detail.starts_with("no plays left"));
    wording = std::pair{std::string("ran"),
                        fmt::format("Ran {} race{} this run.{}", count, count == 1 ? "" : "s",
                                    used_up ? " Today's are now used up." : "")};
  } else {
    // An empty `completed` list also ends up here, so the detail explains why nothing ran.
    wording = detail_wording(detail, label);
  }
  if (!wording) return std::nullopt;
  return DynObject{{"day", day},
                   {"at", std::isfinite(now) ? DynValue(now) : DynValue()},
                   {"outcome", wording->first},
                   {"text", wording->second}};
}

void last_attempts_record(const AfterRun& after) {
  // Day and time are read once, so both records carry the same stamp.
  const std::string day = after.run.today();
  const double now = after.run.now();
  DynObject attempts;
  for (const auto& [key, state_key, label] :
       {std::tuple{"daily_races", "daily_races_last", "Daily Races"},
        std::tuple{"legend_races", "legend_races_last", "Legend Race"}}) {
    if (auto record = last_attempt_record(after.results[key], label, day, now)) {
      attempts.set(state_key, std::move(*record));
    }
  }
  if (attempts.empty()) return;
  {
    // The block ends the lock before the account's state is updated, so the summary isn't held
    // during that call.
    auto summary = after.run.status.summary->lock();
    for (const auto& entry : attempts) summary->attempts.set(entry.key, entry.value);
  }
  // The lookup is optional; without it the slug is empty and the records stay in the summary only.
  const std::string slug =
      after.services.accounts.account_slug_for_viewer
          ? after.services.accounts.account_slug_for_viewer(after.run.viewer_id)
          : std::string();
  // An empty slug, one of more than 64 characters or a missing state_update ends the work here,
  // after the summary has been filled.
  if (slug.empty() || char_count(slug) > 64 || !after.services.accounts.state_update) return;
  try {
    after.services.accounts.state_update(slug, [&](DynValue& state) {
      // Sets only the keys that have a record, so the other chore's earlier entry and the rest of
      // the state survive.
      for (const auto& entry : attempts) state.set(entry.key, entry.value);
    });
  } catch (const Error& error) {
    // The records are only information for the player, so a failed write is logged at debug level
    // and doesn't fail the run.
    kLog.debug("couldn't stamp the last dailies attempt: {}", error.what());
  }
}

}  // namespace velmor::activities
