/*
 * Builds the five race slots of a turn from the race tables and the trainee's state.
 * race_slots_compute asks race_candidates for a scored list, which in turn takes its programmes
 * from open_races_at and prices each one as if it were won, weighted by race_win_chance. The first
 * four slots follow the score, while the fifth is picked from the remainder by grade and aptitude.
 * The tables and the state are only read, and ties fall back to the programme id, so equal input
 * gives equal slots.
 */
#include "engines/simulator/race_slots.h"

#include <algorithm>

#include "engines/network/dense_layers.h"
#include "engines/simulator/race_outcomes.h"

namespace velmor::engines {
namespace {

constexpr i64 kFirstOpenTurn = 13;
constexpr i64 kLastOpenTurn = 72;
constexpr i64 kMaiden = 800;
constexpr i64 kDebut = 900;
// One skill point weighs as much as 1.75 stat points in the score.
constexpr double kSkillPointWorth = 1.75;
constexpr double kTargetHelpBonus = 30;

bool contains(const std::vector<i64>& list, i64 value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

bool drawn(const SimState& state, i64 turn, i64 program_id) {
  return std::any_of(
      state.scheduled_pairs.begin(), state.scheduled_pairs.end(),
      [&](const ScheduledPair& p) { return p.turn == turn && p.program_id == program_id; });
}

i64 distance_aptitude(const SimSnapshot& s, i64 distance) {
  if (distance <= 1400) return s.proper_distance_short;
  if (distance <= 1800) return s.proper_distance_mile;
  if (distance <= 2400) return s.proper_distance_middle;
  return s.proper_distance_long;
}

// Style 2 and any unknown code read the senko aptitude.
i64 style_aptitude(const SimSnapshot& s, i64 style) {
  switch (style) {
    case 1: return s.proper_running_style_nige;
    case 3: return s.proper_running_style_sashi;
    case 4: return s.proper_running_style_oikomi;
    default: return s.proper_running_style_senko;
  }
}

// Tells whether winning this race would advance a target that is still ahead. Targets tied to one
// fixed race (kind 0) do not count here.
bool helps_a_target(const RaceTables& tables, const SimState& state, const ProgramRow& row,
                    double expected_fans) {
  const i64 fans = state.snapshot.fans;
  return std::any_of(state.targets.begin(), state.targets.end(), [&](const RouteTarget& t) {
    if (t.turn < state.snapshot.turn) return false;
    if (t.condition_kind == 2) {
      // The grade must satisfy the target, and the runs counted up to now must still fall short of
      // value_2.
      return t.condition_value >= row.grade && t.value_1 > 0 &&
             count_target_races(tables, t, state.race_history, state.snapshot.turn) < t.value_2;
    }
    // A fan target counts only if this one win is expected to close the gap. With 8000 fans and
    // 10000 needed, 2500 expected fans qualify and 1500 do not.
    return t.condition_kind == 1 && fans < t.condition_value &&
           static_cast<double>(t.condition_value) <= static_cast<double>(fans) + expected_fans;
  });
}

// Prices the race as a non-goal win. With base_stat 3, base_sp 30, five stats raised and a bonus
// of 10, the stat value is 3 * 110 / 100 = 3 times 5 = 15 and the skill value 33. At a win chance
// of 0.8 the score is (15 + 33 * 1.75) * 0.8 = 58.2.
RaceSlot candidate(const RaceTables& tables, const SimState& state, const ProgramRow& row) {
  const SimSnapshot& s = state.snapshot;
  const i64 race_bonus = state.scenario_tables ? state.scenario_tables->race_bonus_percent : 0;
  RaceSlot slot;
  slot.program_id = row.id;
  slot.grade = row.grade;
  slot.distance_band = row.distance <= 1400   ? 0
                       : row.distance <= 1800 ? 1
                       : row.distance <= 2400 ? 2
                                              : 3;
  slot.distance_aptitude = distance_aptitude(s, row.distance);
  slot.is_dirt = row.ground == 2 ? 1 : 0;
  slot.ground_aptitude = slot.is_dirt == 1 ? s.proper_ground_dirt : s.proper_ground_turf;
  if (auto cell = race_reward_cell(tables, false, row.grade, 1)) {
    const i64 per_stat =
        cell->base_stat < 2 ? cell->base_stat : cell->base_stat * (100 + race_bonus) / 100;
    slot.stat_value = per_stat * cell->stats_raised;
    slot.sp_value = (100 + race_bonus) * cell->base_sp / 100;
  }
  slot.expected_fans = expected_win_fans(tables, row.fan_set, state.fan_bonus);
  slot.target_flag = helps_a_target(tables, state, row, slot.expected_fans) ? 1 : 0;
  i64 stat_sum = 0;
  for (const i64 stat : s.stats) stat_sum += stat;
  slot.win_chance =
      race_win_chance(tables, stat_sum, s.turn, slot.distance_aptitude, slot.ground_aptitude,
                      style_aptitude(s, state.running_style), row.grade, s.motivation);
  // The target bonus is added after the win chance is applied, so a long shot that helps a target
  // still gets all 30 points.
  slot.score = (static_cast<double>(slot.stat_value) +
                static_cast<double>(slot.sp_value) * kSkillPointWorth) *
                   slot.win_chance +
               (slot.target_flag == 1 ? kTargetHelpBonus : 0);
  return slot;
}

}  // namespace

// The pointers refer into tables.programs and hold only as long as that vector is left unchanged.
// Turns outside 1 to 78 give an empty list.
std::vector<const ProgramRow*> programs_at_turn(const RaceTables& tables, i64 turn) {
  std::vector<const ProgramRow*> rows;
  if (turn < 1 || turn > 78) return rows;
  for (const std::size_t at : tables.programs_by_turn[static_cast<std::size_t>(turn)]) {
    if (at < tables.programs.size()) rows.push_back(&tables.programs[at]);
  }
  return rows;
}

// A programme group listed for the character is open at once. A group that a listed one replaces
// is closed only on turns where the replacing group is held, and a character without any list may
// run nothing.
bool chara_may_run(const RaceTables& tables, i64 chara_id, i64 turn, i64 program_group) {
  const auto found = tables.chara_program.find(chara_id);
  if (found == tables.chara_program.end()) return false;
  std::vector<i64> replacing;
  for (const auto& [group, replaced] : found->second) {
    if (group == program_group) return true;
    if (replaced == program_group) replacing.push_back(group);
  }
  const auto held = programs_at_turn(tables, turn);
  return std::none_of(held.begin(), held.end(),
                      [&](const ProgramRow* row) { return contains(replacing, row->group); });
}

std::vector<i64> open_races_at(const RaceTables& tables, const SimState& state, i64 turn) {
  std::vector<i64> open;
  if (turn < kFirstOpenTurn || turn > kLastOpenTurn) return open;
  // A fixed target race takes the whole turn, so nothing else is offered; targets with a
  // restrict_gain_id do not block it.
  const bool target_turn =
      std::any_of(state.targets.begin(), state.targets.end(), [&](const RouteTarget& t) {
        return t.condition_kind == 0 && t.turn == turn && t.restrict_gain_id == 0;
      });
  if (target_turn) return open;
  // The character id is the card id without its last two digits: 100101 gives 1001.
  const i64 chara = state.snapshot.card_id / 100;
  const bool restricted =
      std::any_of(tables.restrict_turn.begin(), tables.restrict_turn.end(),
                  [&](const RestrictTurn& r) { return r.chara_id == chara && r.turn == turn; });
  if (restricted) return open;
  for (const ProgramRow* row : programs_at_turn(tables, turn)) {
    if (!chara_may_run(tables, chara, turn, row->group)) continue;
    // Programmes in a random group run only if this career's schedule has drawn them for this
    // turn.
    if (row->random_group != 0 && !drawn(state, turn, row->id)) continue;
    if (race_table_row(tables, row->id) == nullptr) continue;
    if (row->need_fans > state.snapshot.fans) continue;
    const bool maiden_or_debut = row->grade == kMaiden || row->grade == kDebut;
    if (state.race_wins == 0 ? !maiden_or_debut : row->grade == kMaiden) continue;
    open.push_back(row->id);
  }
  return open;
}

double race_win_chance(const RaceTables& tables, i64 stat_sum, i64 turn, i64 distance_aptitude,
                       i64 ground_aptitude, i64 style_aptitude, i64 grade, i64 motivation) {
  // The weaker of the two aptitudes decides. Below 4 the race counts as unwinnable, 4 to 6 each
  // have their own term, and 7 or more needs none.
  const i64 d = std::min(distance_aptitude, ground_aptitude);
  if (d < 4) return 0;
  const auto at = static_cast<std::size_t>(std::clamp<i64>(turn, 1, 78) - 1);
  // The median is held to at least 1 because it is a divisor; a turn past the end of the table
  // uses 1 as well.
  const double median = at < tables.stat_sum_median.size()
                            ? static_cast<double>(std::max<i64>(tables.stat_sum_median[at], 1))
                            : 1.0;
  const WinChanceCoefficients& c = tables.p_first_apt;
  // The factor of 10 makes c.stat the change in log-odds per 10 percent above the median: a total
  // of 1100 against 1000 adds exactly one c.stat.
  double z = (static_cast<double>(stat_sum) / median - 1) * (c.stat * 10) + c.c0;
  if (d == 6) z += c.apt_b;
  if (d == 5) z += c.apt_c;
  if (d == 4) z += c.apt_d;
  if (grade == 100) z += c.g1;
  z += c.optional;
  if (motivation < 4) z += c.mood_le_3;
  if (style_aptitude < 7) z += c.style_le_b;
  return 1.0 / (1.0 + exp_f64(-z));
}

std::vector<RaceSlot> race_candidates(const RaceTables& tables, const SimState& state) {
  std::vector<RaceSlot> list;
  for (const i64 id : open_races_at(tables, state, state.snapshot.turn)) {
    if (const ProgramRow* row = race_table_row(tables, id))
      list.push_back(candidate(tables, state, *row));
  }
  std::stable_sort(list.begin(), list.end(), [](const RaceSlot& a, const RaceSlot& b) {
    if (a.score != b.score) return a.score > b.score;
    return a.program_id < b.program_id;
  });
  return list;
}

std::array<RaceSlot, 5> race_slots_compute(const RaceTables& tables, const SimState& state) {
  std::array<RaceSlot, 5> slots{};
  const i64 t = state.snapshot.turn;
  // A finished career, or a turn listed as having no placement, leaves all five slots at their
  // default value.
  if (t < kFirstOpenTurn || t > kLastOpenTurn || state.finished != 0 ||
      contains(state.no_placement_turns, t)) {
    return slots;
  }
  std::vector<RaceSlot> candidates = race_candidates(tables, state);
  // The cap keeps the copy and the start of the remainder inside the list; with four candidates or
  // fewer the fifth slot stays at its default.
  const std::size_t best = std::min<std::size_t>(4, candidates.size());
  std::copy_n(candidates.begin(), best, slots.begin());
  std::vector<RaceSlot> rest(candidates.begin() + static_cast<std::ptrdiff_t>(best),
                             candidates.end());
  // Ascending grade numbers put G1 (100) first, then the higher of the two weaker aptitudes wins,
  // and the score only breaks ties after that.
  std::stable_sort(rest.begin(), rest.end(), [](const RaceSlot& a, const RaceSlot& b) {
    if (a.grade != b.grade) return a.grade < b.grade;
    const i64 apt_a = std::min(a.distance_aptitude, a.ground_aptitude);
    const i64 apt_b = std::min(b.distance_aptitude, b.ground_aptitude);
    if (apt_a != apt_b) return apt_a > apt_b;
    if (a.score != b.score) return a.score > b.score;
    return a.program_id < b.program_id;
  });
  if (!rest.empty()) slots[4] = rest.front();
  return slots;
}

}  // namespace velmor::engines
