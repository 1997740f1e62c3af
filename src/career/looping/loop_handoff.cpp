/*
 * Books a finished career into the stored Looping record and decides whether the loop has run its
 * careers. looping_career_update reads the settings afresh, counts the career on a copy of the
 * state, and passes that copy to the book of the Pool loop or of Every voz once; other active
 * modes only count. Both books consume the pending entry stored in the state, so a career is
 * credited once. The save comes after the booking and before the limit check, so the last career
 * is stored even when the loop stops.
 */
#include "career/looping/loop_handoff.h"

#include <algorithm>
#include <limits>

#include "career/looping/looping_read.h"
#include "career/rotation/trainee_names.h"
#include "career/start/start_context.h"
#include "career/start/start_refusal.h"
#include "core/ranges.h"
#include "core/text/numbers.h"
#include "core/value/lenient.h"
#include "roster/loop_planner/every_voz_rounds.h"
#include "roster/loop_planner/ladder_texts.h"

namespace velmor::career {
namespace {

// Both bounds count as valid: a summary card of 100000 is accepted, while 99999 makes
// every_career_book use the pending card instead.
constexpr i64 kLeastCardId = 100'000;
constexpr i64 kMostCardId = 999'999;

// Gives 0 when the goal is not a stat, and also when the summary holds no positive value for it.
i64 target_stat_of(const roster::LoopCast& cast, const DynValue& summary) {
  if (cast.settings.goal != roster::CastGoal::Stat) return 0;
  const DynValue& stats = summary["stats"];
  const std::string& stat = cast.settings.stat;
  std::vector<std::string_view> keys{stat};
  // This stat can stand under either key in the summary; "wiz" is tried first and the first
  // positive value wins.
  if (stat == "wit") keys = {"wiz", "wit"};
  for (const std::string_view key : keys) {
    if (const i64 value = quiet_int(stats[key]); value > 0) return value;
  }
  return 0;
}

// Every other member waits one career longer; `slot` has just had her turn.
void turn_used(roster::LoopCastState& state, i64 size, u64 slot) {
  // A size of 0 still has one place, so the list is never empty.
  const size_t members = static_cast<size_t>(std::max<i64>(size, 1));
  if (state.careers_since.size() < members) state.careers_since.resize(members, 0);
  // With waits of 2, 0 and 1 and slot 0 just trained, the result is 0, 1 and 2. The whole list is
  // walked, even places beyond the present size, since it is only ever grown.
  for (size_t other = 0; other < state.careers_since.size(); ++other) {
    i64& waiting = state.careers_since[other];
    if (other == slot) {
      waiting = 0;
    } else if (waiting < std::numeric_limits<i64>::max()) {
      ++waiting;
    }
  }
}

void pool_career_book(StartContext& context, const DynValue& summary, roster::LoopCast& cast) {
  roster::LoopCastState& state = cast.state;
  const i64 size = cast.settings.size;
  // Without a pending step there is no pool career to record. If a kept slot is set and lies
  // within the pool, she still uses up her turn, so the order moves on.
  if (!state.pending) {
    const i64 places = size == 0 ? 1 : size;
    if (state.kept && *state.kept < places) {
      const u64 slot = static_cast<u64>(*state.kept);
      turn_used(state, size, slot);
      // Zeros in a member's line stand for generations without a kept veteran, so only a positive
      // id counts as having one.
      const bool has_veteran =
          slot < state.record.size() &&
          std::ranges::any_of(state.record[slot], [](i64 id) { return id > 0; });
      // A member without any veteran is noted as tried, once only; the list is kept sorted.
      if (!has_veteran) push_unique(state.tried, static_cast<i64>(slot));
      std::ranges::sort(state.tried);
      kConsoleLog.info(
          "[LOOP] Pool loop: voz {}'s career had no pool step (it kept other parents) - counted "
          "for the turn order only; the next voz comes up.",
          roster::slot_letter(slot));
    }
    state.kept.reset();
    return;
  }
  // Copied out, because the state's own entry is reset further down while the step is still needed
  // for the log.
  const roster::CastPending pending = *state.pending;
  const u64 slot = static_cast<u64>(std::max<i64>(pending.member, 0));
  const i64 members = std::max<i64>(size, 1);
  // Steps go round the members, so the division gives the generation from 0. With 3 members, step
  // 7 belongs to generation 2, and the log shows it as career 8, generation 3.
  const i64 generation = pending.step / members;
  // Zero marks a career whose veteran was not kept; it is recorded all the same.
  const i64 veteran = std::max<i64>(quiet_int(summary["trained_chara_id"]), 0);
  state.records.push_back({.parents = pending.parents,
                           .step = pending.step,
                           .member = pending.member,
                           .veteran = veteran,
                           .generation = generation,
                           .anchor_used = pending.anchor_used,
                           .own_instead = pending.own_instead,
                           .anchor = pending.anchor,
                           .points = pending.points,
                           .rank_score = std::max<i64>(quiet_int(summary["rank_score"]), 0),
                           .key_stat = target_stat_of(cast, summary),
                           .sparks_gained = {},
                           .at = saturating_int(context.clock.now()),
                           .rung = pending.rung});
  // The list is trimmed from the front, so the oldest records go first and the newest stay.
  if (state.records.size() > roster::kLoopCastRecordsKept) {
    state.records.erase(state.records.begin(), state.records.end() - roster::kLoopCastRecordsKept);
  }
  if (state.record.size() < static_cast<size_t>(members)) state.record.resize(members);
  if (slot < state.record.size()) {
    std::vector<i64>& line = state.record[slot];
    // Skipped generations are filled with 0 so that the index stays the generation. A line holding
    // only 11 becomes 11, 0 and the new veteran when generation 2 is booked.
    if (line.size() <= static_cast<size_t>(generation)) line.resize(generation + 1, 0);
    line[static_cast<size_t>(generation)] = veteran;
  }
  turn_used(state, size, slot);
  state.pending.reset();
  state.kept.reset();
  // The counter never goes back: booking step 4 while the next step is already 9 leaves it at 9.
  state.next_step = std::max(state.next_step, pending.step + 1);
  kConsoleLog.info("[LOOP] Pool loop: career {} recorded - voz {}, generation {}, {}.",
                   pending.step + 1, roster::slot_letter(slot), generation + 1,
                   veteran > 0 ? fmt::format("new veteran #{}", veteran)
                               : std::string("the new veteran was not kept"));
}

void every_career_book(StartContext& context, const DynValue& summary,
                       roster::LoopingState& state) {
  const i64 summary_card = quiet_int(summary["card_id"]);
  // The card the summary reports is preferred over the planned one, since it tells who really ran;
  // the pending card serves only when that id is out of range.
  const i64 card = summary_card >= kLeastCardId && summary_card <= kMostCardId
                       ? summary_card
                       : state.every.pending.value_or(0);
  // Cleared before any return, so the same pending card cannot be credited to a later career.
  state.every.pending = 0;
  if (card == 0) return;
  push_unique(state.every.done, card);
  // A negative pending id is still listed as done, but gets no progress line.
  if (card < 0) return;
  const DynValue home_data = context.accounts.dashboard.home_data_snapshot();
  const roster::RoundProgress progress = roster::every_round_progress(state.every, home_data);
  const CharaList list = chara_list_load(context.game_data.base_folder());
  kConsoleLog.info("[LOOP] Every voz once: {} (card {}) trained - {} of {} razo done in round {}.",
                   trainee_labels(list, {card}).at(card), card, progress.trained, progress.total,
                   std::max<i64>(state.every.round, 1));
}

}  // namespace

std::optional<std::string> looping_career_update(StartContext& context, const DynValue& status) {
  roster::SuccessionSettings settings = looping_settings_get(context);
  using enum roster::LoopingMode;
  // Nothing is counted in these cases, and the empty answer lets the run go on.
  if (!settings.stored || settings.mode == Off || settings.mode == Farm) return std::nullopt;

  const DynValue& summary = status["career_summary"];
  roster::LoopingState state = settings.state;
  ++state.careers;
  // The career is counted either way; only a positive veteran id joins the loop's own list.
  if (const i64 veteran = quiet_int(summary["trained_chara_id"]); veteran > 0) {
    push_unique(state.loop_ids, veteran);
  }
  if (settings.mode == Cast) {
    roster::LoopCast cast = roster::cast_settings_parse(settings.cast);
    pool_career_book(context, summary, cast);
    // The cast's state is stored apart from the looping state, so this mode needs the save that
    // writes both.
    loop_record_save(context, settings, state, cast);
  } else {
    if (settings.mode == Every) every_career_book(context, summary, state);
    loop_record_save(context, settings, state);
  }

  // A limit of 0 or less means none. With a limit of 5, the fourth career returns nothing and the
  // fifth returns the text, as does any later one until the count or the limit changes.
  if (settings.careers_max <= 0 || state.careers < settings.careers_max) return std::nullopt;
  return fmt::format(
      "Looping: {} careers done ({} of {}) - the loop stops here. The count is kept across runs: "
      "press \"Reset the loop\" in the Looping box (or raise the limit) to run it again.",
      roster::looping_mode_label(settings.mode), state.careers, settings.careers_max);
}

}  // namespace velmor::career
