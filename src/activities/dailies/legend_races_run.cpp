/*
 * Plays one Legend Race until its plays for the day are used. legend_race_play settles the veteran
 * and the running style, lets legend_race_records either end the visit or return a plan, and gives
 * the plan to LegendPlay. That class sends entry, items, start and check for each play, and notes
 * each finished one in the day record. A failed step comes back as a StepFailure, and its step and
 * code decide whether the race is retried, closed for the day, or noted as entered but unfinished.
 */
#include "activities/dailies/legend_races_run.h"

#include <fmt/format.h>

#include <cmath>

#include "activities/dailies/chores_run_reply.h"
#include "activities/dailies/legend_records.h"
#include "activities/dailies/race_helpers.h"
#include "activities/dailies/race_scenario.h"
#include "activities/dailies/racing_veteran.h"
#include "core/value/value.h"
#include "data/tables/record_values.h"

namespace velmor::activities {
namespace {

using data::py_int_or_zero_opt;

// Refusal codes that steer what follows a failed step: no play left today, busy so the request may
// still have taken effect, and an entry refused while a race may still be held.
constexpr i64 kNoPlaysLeft = 1053;
constexpr i64 kBusy = 208;
constexpr i64 kStillHeld = 102;
// A race that refuses its entry this often in a game day is left until the reset.
constexpr i64 kClosedTriesADay = 3;

// A step that failed: its word, and the game's error or a local one.
struct StepFailure {
  // The step's word is compared as well as logged: "race_entry" marks a failure before the race is
  // known to be entered. `code` is empty for a local failure.
  std::string_view step;
  std::optional<i64> code;
  std::string text;
  bool layout = false;           // the replay is in a layout this program does not read
  bool may_have_landed = false;  // busy, or the reply was lost: the game may hold the race
};

// One visit's plays of a single race. It keeps references to the run, the chore and the plan, so
// all three must outlive it.
class LegendPlay {
 public:
  LegendPlay(DailiesRunContext& run, ChoreContext& chore, const LegendRacePlan& plan, i64 race_id,
             i64 veteran_id, i64 style)
      : run_(run),
        chore_(chore),
        plan_(plan),
        ops_(legend_operations(plan.limited)),
        race_id_(race_id),
        veteran_id_(veteran_id),
        style_(style),
        plays_(plan.plays) {}

  DynValue run();

 private:
  std::optional<StepFailure> one_play(i64 n);
  DynValue failed(const StepFailure& failure);
  DynValue closed_entry(const std::string& code_text);
  // Both finishers return true when a held race was completed and run() may go round its loop
  // again.
  bool held_race_finish(const StepFailure& failure);
  bool other_kind_finish();
  DynValue tally(bool exhausted, bool day_done);

  DailiesRunContext& run_;
  ChoreContext& chore_;
  const LegendRacePlan& plan_;
  const LegendOperations& ops_;
  i64 race_id_, veteran_id_, style_;
  // Plays of today, starting from the plan's count, so plays of earlier visits count towards
  // max_plays.
  i64 plays_;
  // Holds only races that one_play took through all steps. A held race that is merely finished
  // raises plays_ without being listed here.
  DynArray completed_;
};

// Runs one step and turns the two expected errors into a StepFailure, or gives nothing on success.
// Other exceptions pass through. A busy code or a lost answer sets may_have_landed, since the game
// may have carried the request out.
template <typename Step>
std::optional<StepFailure> step_of(std::string_view word, Step&& step) {
  try {
    step();
    return std::nullopt;
  } catch (const game::GameApiError& error) {
    const std::optional<i64> code = failure_code(error);
    return StepFailure{.step = word,
                       .code = code,
                       .text = error.message(),
                       .may_have_landed = code == kBusy || answer_lost(error)};
  } catch (const RaceScenarioError& error) {
    return StepFailure{word, std::nullopt, error.message(),
                       error.fault() == ScenarioFault::kLayout};
  }
}

// `exhausted` says that the race was closed by a refusal, `day_done` that nothing more is to be
// played today; a race whose plays were simply used up has only the second.
DynValue LegendPlay::tally(bool exhausted, bool day_done) {
  return DynObject{{"completed", completed_},
                   {"exhausted", exhausted},
                   {"day_done", day_done},
                   {"plays", plays_},
                   {"max_plays", plan_.max_plays}};
}

// The steps must run in this order, because each works on the race the entry opened. The first
// failure returns at once, and a play is counted only after the check has answered.
std::optional<StepFailure> LegendPlay::one_play(i64 n) {
  DynObject entry;
  if (auto failure = step_of("race_entry", [&] {
        entry = reply_data_object(chore_call_log(chore_, "legend race entry", ops_.entry,
                                                 DynObject{{std::string(ops_.id_key), race_id_},
                                                           {"trained_chara_id", veteran_id_}}))
                    .members();
      })) {
    return failure;
  }
  const DynValue& listed = entry["race_horse_data_array"];
  // Kept for the limited kind, whose replay is decoded against these horses; a reply without the
  // list gives an empty one.
  const DynArray horses = listed.is_array() ? listed.items() : DynArray{};
  const auto mood = own_horse_mood(listed, veteran_id_, chore_.client->viewer_id());
  std::map<i64, i64>& items = held_items(run_, chore_);
  const DynArray parfait =
      parfait_use(run_, items, fmt::format("Legend race {}", race_id_), mood, ParfaitKind::Legend);
  // Sent even when no item was chosen, with an empty array.
  if (auto failure = step_of("reflect_item_effect", [&] {
        chore_call_log(chore_, "legend race items", ops_.items,
                       DynObject{{"item_id_array", parfait}});
      })) {
    return failure;
  }
  // The held count is lowered only once the game has accepted the item, so a refused step leaves
  // it unchanged. A count of 3 becomes 2, and it never goes below 0.
  if (!parfait.empty()) {
    const i64 used = py_int(parfait.front());
    held_item_set(run_, chore_, used, std::max<i64>(items[used] - 1, 0));
  }

  DynObject start;
  if (auto failure = step_of("race_start", [&] {
        start =
            reply_data_object(chore_call_log(chore_, "legend race start", ops_.start,
                                             DynObject{{"running_style", style_}, {"is_short", 0}}))
                .members();
      })) {
    return failure;
  }
  DynObject checked;
  // The limited kind decodes the replay and sends the results with its check; the permanent kind's
  // check carries no results.
  if (plan_.limited) {
    // A start reply without the replay is a local failure with no code. failed() then treats it
    // like any other stop after the entry and notes the race as pending.
    if (!start.contains("race_scenario")) {
      return StepFailure{"race_start", std::nullopt, "'race_scenario'"};
    }
    DynArray results;
    if (auto failure = step_of("race_start", [&] {
          results = race_scenario_decode(start["race_scenario"], horses);
        })) {
      return failure;
    }
    if (auto failure = step_of("replay_check", [&] {
          checked = reply_data_object(
                        chore_call_log(chore_, "legend race check", ops_.check,
                                       DynObject{{"race_result_array", std::move(results)}}))
                        .members();
        })) {
      return failure;
    }
  } else if (auto failure = step_of("replay_check", [&] {
               checked = reply_data_object(chore_call_log(chore_, "legend race check", ops_.check))
                             .members();
             })) {
    return failure;
  }

  const DynValue rank = checked["rank"];
  dailies_log(run_, "info",
              fmt::format("Legend race {} ({}) {}/{}: cleared (rank {}).", race_id_, plan_.kind, n,
                          plan_.max_plays, py_str(rank)));
  completed_.push_back(DynObject{{"id", race_id_}, {"rank", rank}});
  plays_ += 1;
  // Written after every play, so a visit that ends early keeps its count. With a maximum of 3, the
  // third play also sets spent.
  legend_day_record(run_, plan_.viewer_id, race_id_,
                    {{"plays", plays_}, {"spent", plays_ >= plan_.max_plays}});
  return std::nullopt;
}

// Counts the refusals of entry in the day's record. The first and second ask for a later retry;
// the third marks the race spent until the reset. For viewer 0 nothing is stored, so the count is
// 1 each time.
DynValue LegendPlay::closed_entry(const std::string& code_text) {
  const DynObject entry =
      plan_.viewer_id != 0 ? legend_day_entry(run_, plan_.viewer_id, race_id_) : DynObject{};
  const i64 tries = 1 + py_int_or_zero_opt(entry["closed_tries"]).value_or(0);
  const double now = run_.now();
  // JSON has no number for an infinite or undefined time, so null is stored instead.
  const DynValue at = std::isfinite(now) ? DynValue(now) : DynValue();
  if (tries < kClosedTriesADay) {
    legend_day_record(run_, plan_.viewer_id, race_id_,
                      {{"closed_tries", tries}, {"closed_at", at}, {"closed_code", code_text}});
    dailies_log(run_, "info",
                fmt::format("Legend Race: race {} is not accepting entries right now ({}) — "
                            "trying again in about 30 minutes (try {} of {} today).",
                            race_id_, code_text, tries, kClosedTriesADay));
    DynObject result = tally(false, false).members();
    result.set("detail", fmt::format("entry closed ({}), retrying later", code_text));
    // "skipped" is set only when this visit completed nothing; otherwise the result still counts
    // as a run that raced.
    if (completed_.empty()) result.set("skipped", fmt::format("retry later ({})", code_text));
    return result;
  }
  legend_day_record(
      run_, plan_.viewer_id, race_id_,
      {{"spent", true}, {"closed_tries", tries}, {"closed_at", at}, {"closed_code", code_text}});
  dailies_log_once(run_, fmt::format("lr-entry-closed-{}", code_text), "info",
                   fmt::format("Legend Race: race {} is not accepting entries (already run today, "
                               "closed, or not unlocked on this account) — refused {} times "
                               "today, so skipping until the reset.",
                               race_id_, tries));
  return tally(true, true);
}

// Sorts a failure into one outcome, and the order of the tests matters: the cases that end the day
// or ask for a retry come first, and what reaches the end is a race that may be standing
// half-entered in the game.
DynValue LegendPlay::failed(const StepFailure& failure) {
  const std::string code_text = optional_code_text(failure.code);
  // An entry whose answer never came may stand in the game: it is finished next visit like any
  // other half-entered race, never entered again on a guess.
  const bool at_entry = failure.step == "race_entry" && !failure.may_have_landed;
  // The race was entered but its play is already used, so it is given up. When
  // abandon_entered_race returns false, control falls through to the pending note at the end.
  if (!at_entry && failure.code == kNoPlaysLeft &&
      abandon_entered_race(run_, chore_, plan_.viewer_id, race_id_, plan_.limited,
                           "today's play for it is already used (1053)")) {
    legend_day_record(run_, plan_.viewer_id, race_id_, {{"spent", true}});
    return tally(true, true);
  }
  // A 102 arrives here only after held_race_finish has declined it, failed to clear it, or been
  // used up earlier in the visit.
  if (at_entry && (failure.code == 102 || failure.code == 205)) return closed_entry(code_text);
  if (at_entry && failure.code == kNoPlaysLeft) {
    legend_day_record(run_, plan_.viewer_id, race_id_, {{"spent", true}});
    dailies_log(run_, "info",
                completed_.empty() ? std::string("Legend Race: already done today.")
                                   : fmt::format("Legend Race: no plays left ({} done today).",
                                                 completed_.size()));
    return tally(true, true);
  }
  // Nothing is written to the day record for these two: the entry was refused for another reason,
  // or the replay's layout cannot be read.
  if (at_entry || failure.layout) {
    dailies_log(run_, "warning",
                fmt::format("Legend race {} ({}) failed ({}): {}", race_id_, plan_.kind, code_text,
                            failure.text));
    return DynObject{{"completed", completed_},
                     {"exhausted", false},
                     {"detail", failure.text},
                     {"day_done", false}};
  }
  // Also reached by an entry that was busy or whose answer was lost. plays_ stays as it was,
  // because the race has not been checked.
  legend_day_record(run_, plan_.viewer_id, race_id_, {{"pending", true}, {"pending_tries", 0}});
  dailies_log(run_, "warning",
              fmt::format("Legend race {} ({}): refused at {} ({}) after the entry went through - "
                          "the half-entered race is finished on the next visit, not entered "
                          "again.",
                          race_id_, plan_.kind, failure.step, code_text));
  return DynObject{{"completed", completed_},
                   {"exhausted", false},
                   {"day_done", false},
                   {"detail", fmt::format("refused at {} ({})", failure.step, code_text)}};
}

// An entry refused because a race is still held may be this account's own play, entered by a
// visit that ended before it could note anything (the program was closed mid-race). The race is
// finished once and counted as a play of today; only when the game refuses that too is the entry
// taken as closed. Tried on the day's first such refusal alone, so a race that is really closed
// costs at most a refused step of each kind a day.
bool LegendPlay::held_race_finish(const StepFailure& failure) {
  // Only a plain 102 at the entry qualifies; a later step, or an entry that may have gone through,
  // is left to failed().
  if (failure.step != "race_entry" || failure.may_have_landed || failure.code != kStillHeld) {
    return false;
  }
  const DynObject entry =
      plan_.viewer_id != 0 ? legend_day_entry(run_, plan_.viewer_id, race_id_) : DynObject{};
  // A refusal already counted today means the finish was tried before, so it is not repeated.
  if (py_int_or_zero_opt(entry["closed_tries"]).value_or(0) != 0) return false;
  DynObject checked;
  try {
    checked = legend_held_race_finish(chore_, plan_.limited, style_);
  } catch (const Error&) {
    return other_kind_finish();
  }
  const DynValue rank = checked["rank"];
  // The held race counts as a play of this one. With 0 of 1 plays noted it brings the count to 1,
  // run() stops, and the result says the day is done with an empty completed list.
  plays_ += 1;
  legend_day_record(run_, plan_.viewer_id, race_id_,
                    {{"plays", plays_}, {"spent", plays_ >= plan_.max_plays}});
  dailies_log(run_, "info",
              fmt::format("Legend race {}: finished a race left half-entered by an earlier "
                          "visit (rank {}) - no new ticket used.",
                          race_id_, py_str(rank)));
  return true;
}

// The race held may be of the other kind, which takes no play of this race: once it is finished
// the entry is tried again.
bool LegendPlay::other_kind_finish() {
  // Neither plays_ nor the day record changes here; returning true only lets run() send the entry
  // again.
  const LegendOperations& other = legend_operations(!plan_.limited);
  DynObject checked;
  try {
    checked = legend_held_race_finish(chore_, !plan_.limited, style_);
  } catch (const Error&) {
    return false;
  }
  dailies_log(run_, "info",
              fmt::format("Legend Race: finished a {} race left half-entered by an earlier visit "
                          "(rank {}) - entering race {} again.",
                          other.kind, py_str(checked["rank"]), race_id_));
  return true;
}

// Each round adds a play, uses the single attempt at a held race, or returns, so the loop always
// ends. Any first failure uses up that attempt, even one that held_race_finish turns down at once.
DynValue LegendPlay::run() {
  bool held_tried = false;
  while (plays_ < plan_.max_plays) {
    if (auto failure = one_play(plays_ + 1)) {
      const bool finished = !held_tried && held_race_finish(*failure);
      held_tried = true;
      if (!finished) return failed(*failure);
    }
  }
  // Also the answer when the plan starts with all plays used: the loop is skipped and nothing is
  // sent.
  return tally(false, plays_ >= plan_.max_plays);
}

// Carries no day_done, so legend_race_choose reads exhausted instead and does not take the day as
// finished.
DynValue no_play(std::string_view detail) {
  return DynObject{{"completed", DynArray{}}, {"exhausted", false}, {"detail", detail}};
}

}  // namespace

DynValue legend_race_play(DailiesRunContext& run, ChoreContext& chore, i64 veteran_id,
                          i64 race_id) {
  dailies_set_chore(run.status, "Legend Races");
  const VeteranLoader load = [&chore] { return trained_chara_list_call(chore); };
  if (veteran_id == 0) {
    // Cleared before the search, so that afterwards it tells a list that could not be read from an
    // account without veterans.
    run.racing.veterans_unreadable = false;
    const auto strongest = strongest_veteran(run, load, "Legend Race", false);
    if (!strongest) {
      if (run.racing.veterans_unreadable) return no_play("veterans unreadable");
      dailies_log_once(run, "lr-no-vet", "warning",
                       "Legend Race: this account has no veterans yet, so there is nothing to race "
                       "- skipping until one exists.");
      return no_play("no veteran");
    }
    veteran_id = py_int_or_zero_opt((*strongest)["trained_chara_id"]).value_or(0);
  }
  // Tested after the search for a veteran, so an account that has none hears of that first.
  if (race_id == 0) {
    dailies_log_once(run, "lr-none-available", "info",
                     "Legend Race: nothing is selected and no race is available to auto-enter "
                     "right now (no event running, or not unlocked on this account) - skipping.");
    return no_play("no selection");
  }
  auto veteran = veteran_find(load, veteran_id);
  if (!veteran) {
    // A chosen veteran that is no longer in the list is replaced. The id must change with it,
    // because the entry sends the id while the style comes from the veteran's own data.
    veteran = racing_veteran_fallback(run, load, "Legend Race", "lr-vet-missing", veteran_id);
    if (!veteran) return no_play("racing voz missing");
    veteran_id = py_int_or_zero_opt((*veteran)["trained_chara_id"]).value_or(0);
  }
  const i64 style = veteran_running_style(*veteran);

  // An object is a finished answer and ends the visit here; only a plan leads on to playing.
  auto settled = legend_race_records(run, chore, race_id, style);
  if (auto* done = std::get_if<DynObject>(&settled)) return std::move(*done);
  // The plan lives inside `settled`, which therefore has to stay in scope until run() returns.
  const LegendRacePlan& plan = std::get<LegendRacePlan>(settled);
  return LegendPlay(run, chore, plan, race_id, veteran_id, style).run();
}

}  // namespace velmor::activities
