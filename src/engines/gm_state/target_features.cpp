/*
 * Measures a career against its goals: it describes the nearest open targets, estimates the
 * chances of their races and of the special races, compares the running styles in this turn's
 * objective race, and counts past results. Chances come from the shared race estimate functions,
 * which take the feature cache. The race lists for the year end and the finale are kept in that
 * cache and rebuilt when their key changes. Values that cannot be determined stay at the defaults
 * of the result structs.
 */
#include "engines/gm_state/target_features.h"

#include <algorithm>

#include "engines/gm_state/feature_cache.h"
#include "engines/gm_state/race_estimate.h"
#include "engines/sim_data/race_tables.h"
#include "engines/simulator/race_outcomes.h"
#include "engines/simulator/race_slots.h"
#include "engines/simulator/special_races.h"
#include "engines/simulator/target_program.h"

namespace velmor::engines {
namespace {

constexpr i64 kFinaleTurn = 78;
constexpr i64 kPartner102 = 102;
constexpr i64 kHighBond = 60;
constexpr i64 kG1 = 100;
constexpr std::size_t kStyleSlot = 15;  // of the race entrant

// The simulator keeps no done mark on a target: a target is settled by its turn passing.
bool target_done(const RouteTarget&) { return false; }

i64 evaluation_of(const SimSnapshot& s, i64 target_id) {
  // The first matching id decides. The two lists run in parallel, and a match beyond the end of
  // the shorter evaluations list counts as 0.
  for (std::size_t i = 0; i < s.eval_target_ids.size(); ++i)
    if (s.eval_target_ids[i] == target_id) return i < s.evaluations.size() ? s.evaluations[i] : 0;
  return 0;
}

std::array<i64, 10> aptitudes_of(const SimSnapshot& s) {
  return {s.proper_distance_short,      s.proper_distance_mile,       s.proper_distance_middle,
          s.proper_distance_long,       s.proper_ground_turf,         s.proper_ground_dirt,
          s.proper_running_style_nige,  s.proper_running_style_senko, s.proper_running_style_sashi,
          s.proper_running_style_oikomi};
}

// Gathers the inputs by which a stored race list is recognised as current. If the selection of
// special races comes to depend on another part of the state, that part must be added here and in
// same_key, or old lists would be reused.
BracketRaceList bracket_key(const SimState& state, i64 bracket_end) {
  BracketRaceList key{.bracket_end = bracket_end, .aptitudes = aptitudes_of(state.snapshot)};
  for (const RaceRun& run : state.race_history) key.history.emplace_back(run.turn, run.program_id);
  key.year_values = state.goddess_race_results;
  return key;
}

// The race ids are not compared, since a fresh key has none yet.
bool same_key(const BracketRaceList& a, const BracketRaceList& b) {
  return a.bracket_end == b.bracket_end && a.aptitudes == b.aptitudes && a.history == b.history &&
         a.year_values == b.year_values;
}

// The returned reference points into the cache slot and holds until that slot is next replaced.
const std::vector<i64>& bracket_races(std::optional<BracketRaceList>& slot, const SimWorld& world,
                                      const SimState& state, i64 bracket_end) {
  BracketRaceList key = bracket_key(state, bracket_end);
  if (!slot || !same_key(*slot, key)) {
    key.race_ids = special_race_programs(world.race_tables(), state, bracket_end);
    slot = std::move(key);
  }
  return slot->race_ids;
}

std::optional<i64> scheduled_program(const SimWorld& world, const SimState& state,
                                     const RouteTarget& target) {
  return turn_program_scheduled(world.race_tables(), target, state.snapshot.card_id / 100,
                                state.scheduled_pairs);
}

TargetEntry target_entry(const SimWorld& world, const SimState& state, const RaceEntrant& entrant,
                         const RouteTarget& t, i64 remaining, GmFeatureCache& cache) {
  const i64 turn = state.snapshot.turn;
  TargetEntry e{.present = 1, .program_id = t.id, .turn = t.turn, .turns_until = t.turn - turn};
  switch (t.condition_kind) {
    case 1:
      // The gap never goes negative: 60000 wanted with 45000 fans gives 15000, and with 70000 fans
      // gives 0.
      e.fans_needed = std::max<i64>(0, t.condition_value - state.snapshot.fans);
      e.kind_code = 1;
      break;
    case 2:
      e.grade = t.condition_value;
      e.place = t.value_1;
      // Wanted races minus those the history already counts towards the target, floored at 0.
      e.races_needed = std::max<i64>(
          0, t.value_2 - count_target_races(world.race_tables(), t, state.race_history, turn));
      e.kind_code = 2;
      break;
    case 3: e.kind_code = 3; break;
    default: {
      // Kind 0 and unknown kinds both end here. Without a scheduled program the entry stays
      // present with its place, but race id, grade and chances remain 0.
      e.place = t.value_1;
      e.kind_code = 0;
      const auto race = scheduled_program(world, state, t);
      if (!race) break;
      e.race_id = *race;
      if (const ProgramRow* row = race_table_row(world.race_tables(), *race)) {
        e.grade = row->grade;
        // The place is clamped to 0 to 18 for the estimate only; the entry keeps the raw value.
        const RaceEstimate estimate =
            race_success_estimate(cache, world, state, entrant, *race, RaceKind::goal,
                                  std::clamp<i64>(e.place, 0, 18), remaining);
        if (estimate.present) {
          e.single = estimate.single;
          e.with_retries = estimate.with_reruns;
        }
      }
    }
  }
  return e;
}

}  // namespace

TargetFeatures target_features(const SimWorld& world, const SimState& state,
                               const RaceEntrant& entrant, i64 remaining, GmFeatureCache& cache) {
  const SimSnapshot& s = state.snapshot;
  const i64 turn = s.turn;
  TargetFeatures out;
  // Holds pointers into state.targets, which stays unchanged during the call. A target due this
  // very turn is still open.
  std::vector<const RouteTarget*> open;
  for (const RouteTarget& t : state.targets)
    if (t.turn >= turn && !target_done(t)) open.push_back(&t);
  // Sorted by turn and then id, so the nearest targets take the limited places; unused places keep
  // present at 0.
  std::stable_sort(open.begin(), open.end(), [](const RouteTarget* a, const RouteTarget* b) {
    return a->turn != b->turn ? a->turn < b->turn : a->id < b->id;
  });
  for (std::size_t k = 0; k < open.size() && k < out.targets.size(); ++k)
    out.targets[k] = target_entry(world, state, entrant, *open[k], remaining, cache);

  // The end of the current bracket, inclusive: turn 24 gives 24, turn 25 gives 48, and turns after
  // 72 give 0.
  out.bracket_end = turn <= 24 ? 24 : turn <= 48 ? 48 : turn <= 72 ? 72 : 0;
  out.bond_102 = evaluation_of(s, kPartner102);
  out.bond_102_high = out.bond_102 >= kHighBond ? 1 : 0;
  if (world.plays(rule_bit::races)) {
    const i64 argument = out.bracket_end / 24;  // goddess races 1 to 3, 0 after turn 72
    if (out.bracket_end != 0) {
      // The year end and the finale have separate cache slots, so computing one list does not push
      // out the other. This estimate is given 0 remaining, unlike the finale, and reports only the
      // single chance.
      const auto& races = bracket_races(cache.year_end, world, state, out.bracket_end);
      out.goddess_chance =
          race_success_mean(cache, world, state, entrant, races, RaceKind::goddess, argument, 0)
              .single;
    }
    // Turns 73 to 78 still get a finale chance although the year-end part is skipped; later turns
    // get neither.
    if (turn <= kFinaleTurn) {
      const auto& races = bracket_races(cache.finale, world, state, kFinaleTurn);
      const RaceEstimate finale = race_success_mean(cache, world, state, entrant, races,
                                                    RaceKind::finale, argument, remaining);
      out.finale_chance = finale.single;
      out.finale_with_retries = finale.with_reruns;
    }
  }
  const bool special = s.card_id >= 105200 && s.card_id < 105300;
  // With 50000 fans the gaps are 10000, 20000 and 70000; for card ids 105200 to 105299 they are 0,
  // 10000 and 70000.
  out.fan_gaps = {std::max<i64>(0, (special ? 40000 : 60000) - s.fans),
                  std::max<i64>(0, (special ? 60000 : 70000) - s.fans),
                  std::max<i64>(0, 120000 - s.fans)};
  return out;
}

StyleRaceFeatures style_race_features(const SimWorld& world, const SimState& state,
                                      const RaceEntrant& entrant, i64 running_style,
                                      GmFeatureCache& cache) {
  StyleRaceFeatures out;
  // A style outside 1 to 4 becomes 2, which also keeps the one-hot index within its four places.
  out.running_style = running_style >= 1 && running_style <= 4 ? running_style : 2;
  out.style_one_hot[static_cast<std::size_t>(out.running_style - 1)] = 1;
  const i64 turn = state.snapshot.turn;
  const auto objective =
      std::find_if(state.targets.begin(), state.targets.end(), [&](const RouteTarget& t) {
        return t.turn == turn && !target_done(t) && t.condition_kind == 0;
      });
  if (objective == state.targets.end()) return out;
  const auto race = scheduled_program(world, state, *objective);
  if (!race || *race <= 0) return out;
  // Stored before the rule check, so the program is known even when races are not played and the
  // chances stay 0.
  out.program_id = *race;
  if (!world.plays(rule_bit::races)) return out;
  for (i64 style = 1; style <= 4; ++style) {
    // Each style works on its own copy, so the caller's entrant keeps its style and the four
    // estimates differ in that slot alone.
    RaceEntrant as_style = entrant;
    as_style[kStyleSlot] = style;
    const RaceEstimate e =
        race_success_estimate(cache, world, state, as_style, *race, RaceKind::goal,
                              std::clamp<i64>(objective->value_1, 0, 18), 0);
    out.chances[static_cast<std::size_t>(style - 1)] = e.present ? e.single : 0.0;
  }
  return out;
}

RaceCountFeatures race_count_features(const SimWorld& world, const SimState& state, i64 consecutive,
                                      i64 remaining, i64 count_w) {
  const RaceTables& tables = world.race_tables();
  const i64 turn = state.snapshot.turn;
  RaceCountFeatures out{.consecutive = consecutive, .remaining = remaining, .count_w = count_w};
  std::vector<i64> objective_turns;
  for (const RouteTarget& t : state.targets)
    if (t.condition_kind == 0) objective_turns.push_back(t.turn);
  // Only targets of kind 0 mark a turn as an objective; a win on a fan or race-count target's turn
  // counts as off objective.
  const auto objective = [&](i64 t) {
    return std::find(objective_turns.begin(), objective_turns.end(), t) != objective_turns.end();
  };
  const RaceRun* latest = nullptr;
  for (const RaceRun& run : state.race_history) {
    ++out.races_run;
    // On equal turns the later entry in the history wins, because the comparison includes
    // equality.
    if (latest == nullptr || run.turn >= latest->turn) latest = &run;
    if (run.place != 1) continue;
    ++out.wins;
    // Wins from turn 78 on are left out of this count but stay in the total.
    if (run.turn < kFinaleTurn && !objective(run.turn)) ++out.wins_off_objective;
    const ProgramRow* row = race_table_row(tables, run.program_id);
    if (row != nullptr && row->grade == kG1) ++out.g1_wins;
  }
  out.latest_place = latest != nullptr ? latest->place : 0;
  for (const RouteTarget& t : state.targets) {
    // Only targets of earlier turns are checked, so one due this turn is not counted even if it is
    // already met.
    if (t.turn < turn && !target_done(t) &&
        route_target_met(tables, t, state.race_history, state.snapshot.fans))
      ++out.past_targets_met;
  }
  out.exhausted = state.snapshot.vital < 1 ? 1 : 0;
  // Three races in a row are not yet a long run; the fourth sets the flag.
  out.long_run = consecutive > 3 ? 1 : 0;
  return out;
}

}  // namespace velmor::engines
