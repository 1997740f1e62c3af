/*
 * Works out which moves a Grand Live turn allows and the id each would send. turn_moves_build
 * gathers the objective calendar, the purchasable squares and the race candidates, then turns them
 * into one flag and one id per slot. Open purchases, race-only turns and states 2 and 3 lock the
 * ordinary commands, so those conditions are settled before any slot is filled. The helpers read
 * the engine state and the tables without changing them.
 */
#include "engines/brain/turn_moves.h"

#include <algorithm>

#include "engines/brain/race_fan_gain.h"

namespace velmor::engines {
namespace {

// The position is the move slot and the value is the command sent, so slot 1 sends 105. Reordering
// would pair a policy output with another training.
constexpr std::array<i64, 5> kTrainingCommandIds = {101, 105, 102, 103, 106};
constexpr std::array<i64, 5> kCampTrainingCommands = {601, 602, 603, 604, 605};
constexpr i64 kRestCommand = 701;
constexpr i64 kOutingCommand = 301;
constexpr i64 kCampRestCommand = 304;  // rest and outing at summer camp
constexpr i64 kInfirmaryCommand = 801;
// Conditions the infirmary cures.
constexpr std::array<i64, 7> kCurableConditions = {1, 2, 3, 4, 5, 6, 12};
// An aptitude grade above this one makes a race worth entering.
constexpr i64 kFitAptitude = 5;

bool contains(const Ints& list, i64 value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Grounds count from 1 and distances from 0, hence the shift on the ground aptitude alone. Both
// aptitudes must be above the limit; a program outside the tables is not fit.
bool is_fit_program(const EngineState& s, const ActTables& act, i64 p) {
  if (p <= 0 || p >= size_of(act.p_ground) || p >= size_of(act.p_dist)) return false;
  const i64 ground = act.p_ground[static_cast<size_t>(p)];
  const i64 distance = act.p_dist[static_cast<size_t>(p)];
  if (ground <= 0 || distance < 0) return false;
  return bounded(s.ground_aptitudes, ground - 1) > kFitAptitude &&
         bounded(s.distance_aptitudes, distance) > kFitAptitude;
}

// Entries 0..2 are the offered squares to buy, 3 is the reserved one, and 4..6 are the same
// offered squares to reserve. An offered value of -1 means no square.
struct Squares {
  std::array<i64, 3> offered{-1, -1, -1};
  std::array<bool, 7> candidate{};  // slots 10..13 then 16..18
  std::array<i64, 7> ids{};
};

// A square past the table uses its last row. Negative values are not handled here, so callers test
// for them first.
i64 table_position(i64 q, i64 squares) { return squares == 0 ? 0 : std::min(q, squares - 1); }

// Each square has five costs, one per performance kind, and all of them must be covered; equal
// amounts suffice.
bool affordable(const EngineState& s, const ActTables& act, i64 q) {
  const i64 pos = table_position(q, size_of(act.sq_id));
  const bool row_inside = 5 * pos + 5 <= size_of(act.sq_cost);
  for (i64 j = 0; j < 5; ++j) {
    const i64 cost = row_inside ? act.sq_cost[static_cast<size_t>(5 * pos + j)] : 0;
    if (bounded(s.performance, j) < cost) return false;
  }
  return true;
}

i64 square_id(const ActTables& act, i64 q) {
  if (q < 0 || act.sq_id.empty()) return 0;
  return act.sq_id[static_cast<size_t>(table_position(q, size_of(act.sq_id)))];
}

Squares square_candidates(const EngineState& s, const ActTables& act) {
  Squares sq;
  for (size_t k = 0; k < 3; ++k) {
    sq.offered[k] = k < s.next_squares.size() ? s.next_squares[k] : -1;
  }
  const i64 r = s.reserved_square;
  for (size_t k = 0; k < 3; ++k) {
    const i64 q = sq.offered[k];
    sq.candidate[k] = s.squares_open && q >= 0 && affordable(s, act, q);
    sq.ids[k] = square_id(act, q);
    const bool song = q >= 0 && !act.sq_song.empty() &&
                      act.sq_song[static_cast<size_t>(std::min(q, size_of(act.sq_song) - 1))] == 1;
    // Reserving does not ask for the cost: the square has to be a song and not the one already
    // reserved.
    sq.candidate[4 + k] = s.squares_open && s.reserve_open && q >= 0 && q != r && song;
    sq.ids[4 + k] = sq.ids[k];
  }
  const bool reserved_elsewhere =
      std::none_of(sq.offered.begin(), sq.offered.end(), [r](i64 q) { return q == r; });
  // The reserved square gets its own slot only when it is not among the offered ones, so the same
  // square is never a purchase in two slots.
  sq.candidate[3] = s.squares_open && r >= 0 && affordable(s, act, r) && reserved_elsewhere;
  sq.ids[3] = square_id(act, r);
  return sq;
}

// The trainee's preferred ground (1 turf, 2 dirt) and distance, from the races it ran most.
std::pair<i64, i64> preferred_ground_and_distance(const EngineState& s, const ActTables& act) {
  // The eight categories are four distances on each of two grounds: ground 2 with distance 1 is 4
  // * 1 + 1 = 5.
  std::array<i64, 8> count{};
  std::array<i64, 8> first{};
  first.fill(63);
  for (size_t j = 0; j < s.race_programs.size(); ++j) {
    const i64 p = s.race_programs[j];
    if (p <= 0 || p >= size_of(act.p_ground) || p >= size_of(act.p_dist)) continue;
    const i64 g = act.p_ground[static_cast<size_t>(p)];
    const i64 d = act.p_dist[static_cast<size_t>(p)];
    if (g <= 0 || d < 0) continue;
    const i64 c = 4 * (g - 1) + d;
    if (c < 0 || c > 7) continue;
    // The old count is tested, so only the first race of a category records its position.
    if (count[static_cast<size_t>(c)]++ == 0) first[static_cast<size_t>(c)] = static_cast<i64>(j);
  }
  // Without a countable race the aptitudes decide: equal grounds give turf, and equal distances
  // give the lowest one.
  if (std::all_of(count.begin(), count.end(), [](i64 n) { return n == 0; })) {
    const i64 ground = bounded(s.ground_aptitudes, 0) < bounded(s.ground_aptitudes, 1) ? 2 : 1;
    const auto best = std::max_element(s.distance_aptitudes.begin(), s.distance_aptitudes.end());
    const i64 distance = s.distance_aptitudes.empty() ? 0 : best - s.distance_aptitudes.begin();
    return {ground, distance};
  }
  i64 best_category = 0;
  i64 best_score = 0;
  for (i64 c = 0; c < 8; ++c) {
    // Multiplying by 64 leaves room for the position of the first race as a tie-break. Two races
    // with aptitudes 7 and 8, first run at position 3, score 632 * 64 - 3 + 63 = 40508.
    const i64 n = count[static_cast<size_t>(c)];
    // More races outweigh better aptitudes, distance outweighs ground, the earlier breaks ties.
    const i64 score = n == 0 ? -1
                             : (256 * n + 16 * bounded(s.distance_aptitudes, c % 4) +
                                bounded(s.ground_aptitudes, c / 4)) *
                                       64 -
                                   first[static_cast<size_t>(c)] + 63;
    if (c == 0 || score > best_score) {
      best_score = score;
      best_category = c;
    }
  }
  return {best_category / 4 + 1, best_category % 4};
}

// Chooses one program from a race group. The members matching the preferred ground and distance
// are tried first, then those matching the distance alone, then every valid member; a table then
// says which of the remaining ones to take. An empty group gives 0.
i64 group_pick(const EngineState& s, const ActTables& act, i64 group, i64 slot) {
  const auto [ground, distance] = preferred_ground_and_distance(s, act);
  const i64 width = static_cast<i64>(act.g_members_width);
  Ints row;
  if (group >= 0 && width > 0 && width * group + width <= size_of(act.g_members)) {
    row.assign(act.g_members.begin() + width * group,
               act.g_members.begin() + width * group + width);
  }
  auto ground_of = [&](i64 m) { return bounded(act.p_ground, m); };
  auto distance_of = [&](i64 m) {
    // Out of range reads -1 because 0 is a real distance and would match.
    return m >= 0 && m < size_of(act.p_dist) ? act.p_dist[static_cast<size_t>(m)] : -1;
  };
  std::vector<bool> valid(row.size()), matched(row.size()), by_distance(row.size());
  i64 valid_count = 0, matched_count = 0, distance_count = 0;
  for (size_t j = 0; j < row.size(); ++j) {
    valid[j] = row[j] > 0;
    if (!valid[j]) continue;
    ++valid_count;
    matched[j] = ground_of(row[j]) == ground && distance_of(row[j]) == distance;
    by_distance[j] = distance_of(row[j]) == distance;
    matched_count += matched[j] ? 1 : 0;
    distance_count += by_distance[j] ? 1 : 0;
  }
  const std::vector<bool>* match = matched_count > 0 ? &matched : &by_distance;
  const i64 match_count = matched_count > 0 ? matched_count : distance_count;
  // A single valid member needs no matching, and a group where nothing matches falls back to all
  // valid members.
  const std::vector<bool>* choice = valid_count < 2 || match_count == 0 ? &valid : match;
  const i64 k = choice == &valid ? valid_count : match_count;

  const i64 characters = static_cast<i64>(act.g_pick_width);
  i64 chara = 0;
  if (s.card_id >= -99) {
    const i64 quotient = s.card_id / 100;
    if (quotient >= 0 && quotient < size_of(act.chara_index)) {
      chara = std::max<i64>(act.chara_index[static_cast<size_t>(quotient)], 0);
    }
  }
  // The table is laid out by turn slot, then character, then number of choices from 0 to width,
  // hence width + 1. Width 4, 10 characters, slot 2, character 3 and 2 choices give 2 + 23 * 5 =
  // 117.
  const i64 index = k + (chara + slot * characters) * (width + 1);
  const i64 rank =
      index >= 0 && index < size_of(act.g_pick) ? act.g_pick[static_cast<size_t>(index)] + 1 : 1;
  size_t position = 0;
  i64 seen = 0;
  for (size_t j = 0; j < row.size(); ++j) {
    // The rank counts only members still in the choice, so a rank of 2 means the second flagged
    // one, not the second in the row.
    if ((*choice)[j] && ++seen == rank) {
      position = j;
      break;
    }
  }
  return k > 0 && position < row.size() ? row[position] : 0;
}

bool won_maiden_race(const EngineState& s, const ActTables& act) {
  const size_t n = std::min(s.race_programs.size(), s.race_ranks.size());
  for (size_t j = 0; j < n; ++j) {
    const i64 p = s.race_programs[j];
    if (p > 0 && p < size_of(act.p_maiden) && act.p_maiden[static_cast<size_t>(p)] == 1 &&
        s.race_ranks[j] == 1) {
      return true;
    }
  }
  return false;
}

// The cases are tried in order of priority: an objective race, then a maiden race, then the
// calendar. Unused places stay 0, which is_fit_program rejects.
std::array<i64, kRaceCandidates> race_candidates(const EngineState& s, const ActTables& act,
                                                 const ObjectiveCalendar& c, i64 slot) {
  std::array<i64, kRaceCandidates> out{};
  // A table too short to hold the whole row for this slot gives null instead of a partial row.
  const auto row_of = [&](const Ints& table) -> const i64* {
    const i64 start = static_cast<i64>(kRaceCandidates) * slot;
    if (size_of(table) < start + static_cast<i64>(kRaceCandidates)) return nullptr;
    return table.data() + start;
  };
  if (c.objective_race_turn[static_cast<size_t>(slot)] == 1) {
    std::optional<size_t> objective;
    for (size_t i = 0; i < c.route_race_ids.size(); ++i) {
      if (!c.race_objective[i] || c.r_turn[i] != slot) continue;
      // If several objectives share the turn, the one with the lowest route race id is used.
      if (!objective || c.route_race_ids[i] < c.route_race_ids[*objective]) objective = i;
    }
    if (objective) {
      // Kind 1 names the program directly; other kinds name a group to pick from.
      out[0] = c.r_kind[*objective] == 1 ? c.r_cid[*objective]
                                         : group_pick(s, act, c.r_group[*objective], slot);
    }
    return out;
  }
  if (!won_maiden_race(s, act) && slot > c.first_objective_turn) {
    const i64* maidens = row_of(act.m_slot);
    if (maidens && std::any_of(maidens, maidens + kRaceCandidates, [](i64 p) { return p > 0; })) {
      std::copy(maidens, maidens + kRaceCandidates, out.begin());
    } else if (!act.m_all.empty()) {
      const i64 n = size_of(act.m_all);
      // The second remainder keeps the index from going negative: with n = 7, -3 becomes 4.
      out[0] = act.m_all[static_cast<size_t>(((s.card_id / 100 + slot) % n + n) % n)];
    }
    return out;
  }
  // A period of 3 is a turn without races.
  if (bounded(act.t_period, slot) == 3) return out;
  const i64* calendar = row_of(act.cal);
  if (!calendar) return out;
  size_t n = 0;
  for (size_t j = 0; j < kRaceCandidates; ++j) {
    const i64 e = calendar[j];
    // Entries are packed to the front, so a race closed for lack of fans leaves no gap.
    if (e > 0 && s.fans >= bounded(act.p_need, e)) out[n++] = e;
  }
  return out;
}

}  // namespace

i64 turn_slot(i64 turn) { return std::clamp<i64>(turn, 0, kTurnSlots - 1); }

// training_gain_model tests the same turns on its own, so a change here has to be made there as
// well.
bool is_summer_camp(i64 turn) { return (turn >= 37 && turn <= 40) || (turn >= 61 && turn <= 64); }

TurnMoveSet turn_moves_build(const EngineState& s, const PolicyTables& tables) {
  const ActTables& act = tables.act;
  TurnMoveSet set;
  set.calendar = objective_calendar_build(s.route_race_ids, tables);
  const ObjectiveCalendar& c = set.calendar;
  const i64 slot = turn_slot(s.turn);
  const bool camp = is_summer_camp(s.turn);
  const bool phase_stop = s.state == 2 || s.state == 3;

  const Squares squares = square_candidates(s, act);
  const bool any_square =
      std::any_of(squares.candidate.begin(), squares.candidate.end(), [](bool b) { return b; });
  // While a square can be bought or reserved, the turn is a purchase step: only those slots and
  // the end of purchases are legal.
  const bool end_purchases = s.buying_open && any_square && !phase_stop;
  const bool race_only = c.race_only_turn[static_cast<size_t>(slot)] == 1;
  const bool locked = race_only || end_purchases || phase_stop;

  set.race_candidates = race_candidates(s, act, c, slot);
  i64 chosen = 0;
  i64 chosen_value = 0;
  bool any_fit = false;
  for (size_t j = 0; j < kRaceCandidates; ++j) {
    const i64 p = set.race_candidates[j];
    const bool fit = is_fit_program(s, act, p);
    any_fit = any_fit || fit;
    const i64 value = fit ? race_fan_gain(s.chara_effect_ids, s.card_ids, tables, p) : -1;
    // The first candidate is taken even when unfit, at value -1, so any fit one with a gain of 0
    // or more replaces it. Equal gains keep the earlier race.
    if (j == 0 || value > chosen_value) {
      chosen_value = value;
      chosen = p;
    }
  }

  auto& legal = set.legal;
  auto& ids = set.move_ids;
  for (size_t k = 0; k < 5; ++k) {
    legal[k] = !locked;
    ids[k] = camp ? kCampTrainingCommands[k] : kTrainingCommandIds[k];
  }
  legal[kSlotRest] = !locked;
  ids[kSlotRest] = camp ? kCampRestCommand : kRestCommand;
  // At camp rest and outing send the same command, so full motivation does not close this slot
  // there.
  legal[kSlotOuting] = !locked && (camp || s.motivation < 5);
  ids[kSlotOuting] = camp ? kCampRestCommand : kOutingCommand;
  legal[kSlotInfirmary] = !locked && !camp &&
                          std::any_of(kCurableConditions.begin(), kCurableConditions.end(),
                                      [&](i64 id) { return contains(s.chara_effect_ids, id); });
  ids[kSlotInfirmary] = kInfirmaryCommand;
  legal[kSlotRace] = slot >= c.first_objective_turn && !locked && any_fit;
  ids[kSlotRace] = chosen;
  // On a race-only turn the first candidate is run without the fitness test that the ordinary race
  // slot needs.
  legal[kSlotRaceOnly] = race_only && !end_purchases && !phase_stop;
  ids[kSlotRaceOnly] = set.race_candidates[0];
  for (size_t k = 0; k < 4; ++k) {
    legal[kSlotBuyFirst + k] = end_purchases && squares.candidate[k];
    ids[kSlotBuyFirst + k] = squares.ids[k];
  }
  legal[kSlotEndPurchases] = end_purchases;
  ids[kSlotEndPurchases] = 0;
  legal[kSlotPalOuting] = !locked && !camp && s.pal_partner > 0;
  ids[kSlotPalOuting] = s.pal_partner;
  for (size_t k = 0; k < 3; ++k) {
    legal[kSlotReserveFirst + k] = end_purchases && squares.candidate[4 + k];
    ids[kSlotReserveFirst + k] = squares.ids[4 + k];
  }
  // Clearing the ids last means an illegal slot carries no command, whatever was filled in above.
  for (size_t k = 0; k < kMoveSlots; ++k) {
    if (!legal[k]) ids[k] = 0;
  }
  // The flags have one entry beyond the move slots, which repeats the end of purchases;
  // brain_evaluate copies only the first kMoveSlots.
  legal[kMoveSlots] = legal[kSlotEndPurchases];
  return set;
}

}  // namespace velmor::engines
