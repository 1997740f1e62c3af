/*
 * Derives the plain features of one turn from the state, the setup and the game's command lists:
 * available commands, distances to coming events, the trainee's own values, her deck and a summary
 * of the cast. The functions are independent of each other, keep no state and leave their inputs
 * unchanged. Missing inputs, such as an absent setup or absent rows, leave the related fields at
 * their defaults.
 */
#include "engines/gm_state/turn_features.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engines/gm_state/career_setup.h"
#include "engines/sim_data/race_tables.h"
#include "engines/simulator/deck_bonus.h"
#include "engines/simulator/sim_state_build.h"

namespace velmor::engines {
namespace {

constexpr i64 kLastTurn = 78;
constexpr i64 kCharacterRoute = 100;
constexpr i64 kPalCard = 30137;

// Reply numbers as the command lists carry them: floats cut toward zero, and beyond the
// 64-bit range saturated.
i64 command_int(const DynValue& value) {
  // An integer that has no i64 value becomes the maximum.
  if (value.is_int()) return value.as_int().value_or(std::numeric_limits<i64>::max());
  if (value.is_float()) {
    const double v = *value.as_number();
    // NaN and values outside the i64 range are handled before the cast, which would be undefined
    // for them. The bound is 2^63 as a double, so equality already saturates.
    if (std::isnan(v)) return 0;
    if (v >= 9.2233720368547758e18) return std::numeric_limits<i64>::max();
    if (v <= -9.2233720368547758e18) return std::numeric_limits<i64>::min();
    // The cast cuts toward zero: 2.9 becomes 2 and -2.9 becomes -2.
    return static_cast<i64>(v);
  }
  return 0;
}

void append_entries(std::vector<CommandEntry>& out, const DynValue& list) {
  if (!list.is_array()) return;
  for (const DynValue& e : list.items()) {
    // An entry that is not an object still adds a default one, so positions in the result match
    // those in the list.
    if (!e.is_object()) {
      out.push_back({});
      continue;
    }
    out.push_back({.command_type = command_int(e["command_type"]),
                   .command_id = command_int(e["command_id"]),
                   .enabled = command_int(e["is_enable"]) == 1});
  }
}

i64 turns_to_kind(const std::vector<RouteTarget>& targets, i64 kind, i64 turn) {
  // Starts from the value for no such turn, which must stay larger than any real distance for the
  // minimum to work. A target due this turn gives 0.
  i64 best = kGmNoTurn;
  for (const RouteTarget& t : targets)
    if (t.condition_kind == kind && t.turn >= turn) best = std::min(best, t.turn - turn);
  return best;
}

// True when a route row of this character shares its race set with a target of the character route
// that falls on exactly this turn.
bool route_branch_due(const std::vector<RouteTarget>& targets, i64 turn, i64 chara_id) {
  for (const RouteRow& row : race_tables().routes) {
    if (row.chara_id != chara_id) continue;
    const bool due = std::any_of(targets.begin(), targets.end(), [&](const RouteTarget& t) {
      return t.scenario_group == kCharacterRoute && t.race_set == row.race_set && t.turn == turn;
    });
    if (due) return true;
  }
  return false;
}

i64 best_style(const std::array<i64, 4>& styles) {
  std::size_t best = 0;
  // The strict comparison lets the lower style win a tie: aptitudes 7, 8, 8, 1 give style 2.
  for (std::size_t k = 1; k < 4; ++k)
    if (styles[k] > styles[best]) best = k;
  return static_cast<i64>(best) + 1;
}

i64 first_evaluation(const SimSnapshot& s, i64 target_id) {
  for (std::size_t i = 0; i < s.eval_target_ids.size(); ++i) {
    if (s.eval_target_ids[i] == target_id) return i < s.evaluations.size() ? s.evaluations[i] : 0;
  }
  return 0;
}

bool slot_is_pal(const SimState& state, i64 card_id) {
  // These ids count as pal cards without a look at the support tables; other cards are judged by
  // their type there.
  if (card_id == kPalCard || card_id == 30067 || card_id == 30081) return true;
  return sim_card_type(state.support_tables.get(), card_id) == kPalCardType;
}

}  // namespace

std::vector<CommandEntry> command_entries(const DynValue& commands, const DynValue* more) {
  std::vector<CommandEntry> out;
  // Entries of the second list follow those of the first, and duplicates are kept.
  append_entries(out, commands);
  if (more != nullptr) append_entries(out, *more);
  return out;
}

TurnClock turn_clock_features(i64 turn, const std::vector<RouteTarget>& targets,
                              const std::vector<i64>& race_turns, i64 chara_id) {
  TurnClock c;
  c.turn = turn;
  // Past turns are skipped, so with 12, 40 and 78 at turn 13 the distance is 27.
  for (i64 v : race_turns)
    if (v >= turn) c.to_race_turn = std::min(c.to_race_turn, v - turn);
  c.to_fan_target = turns_to_kind(targets, 1, turn);
  c.to_count_target = turns_to_kind(targets, 2, turn);
  // Counts to 31 first and then to 55: turn 20 gives 11, turn 31 gives 0, turn 32 gives 23, and
  // from turn 56 there is none.
  c.to_31_or_55 = turn <= 31 ? 31 - turn : turn <= 55 ? 55 - turn : kGmNoTurn;
  c.to_51 = turn <= 51 ? 51 - turn : kGmNoTurn;
  c.to_55 = turn <= 55 ? 55 - turn : kGmNoTurn;
  c.to_72 = turn <= 72 ? 72 - turn : kGmNoTurn;
  c.camp = (turn >= 37 && turn <= 40) || (turn >= 61 && turn <= 64) ? 1 : 0;
  c.year_end = turn == 24 || turn == 48 || turn == 72 ? 1 : 0;
  c.turn_77 = turn == 77 ? 1 : 0;
  c.turn_78 = turn == kLastTurn ? 1 : 0;
  c.route_flag = route_branch_due(targets, turn, chara_id) ? 1 : 0;
  return c;
}

TraineeFeatures trainee_features(const SimState& state, i64 running_style) {
  const SimSnapshot& s = state.snapshot;
  TraineeFeatures t;
  t.card_id = s.card_id;
  t.chara_id = s.card_id / 100;
  t.motivation = s.motivation;
  t.vital = s.vital;
  t.max_vital = s.max_vital;
  t.fans = s.fans;
  t.skill_point = s.skill_point;
  t.stats = s.stats;
  t.caps = s.max_stats;
  t.ground_distance = {s.proper_distance_short, s.proper_distance_mile, s.proper_distance_middle,
                       s.proper_distance_long,  s.proper_ground_turf,   s.proper_ground_dirt};
  t.styles = {s.proper_running_style_nige, s.proper_running_style_senko,
              s.proper_running_style_sashi, s.proper_running_style_oikomi};
  t.running_style = running_style;
  // Must follow the filling of styles, which it reads. It is the highest aptitude and may differ
  // from the chosen running style.
  t.best_style = best_style(t.styles);
  t.talent_level = s.talent_level;
  t.rarity = s.rarity;
  const auto& held = s.chara_effect_ids;
  // Set when effect id 7 is among the held effects.
  t.discount = std::find(held.begin(), held.end(), 7) != held.end() ? 1 : 0;
  return t;
}

EffectFeatures effect_features(const std::vector<i64>& condition_ids, i64 condition_102) {
  EffectFeatures e{condition_ids, condition_102};
  // Sorts the copy in the result, so the same conditions in another order give equal features.
  std::sort(e.condition_ids.begin(), e.condition_ids.end());
  return e;
}

SupportSlotFeatures support_slot_features(const SimState& state, const CareerSetup* setup) {
  const SimSnapshot& s = state.snapshot;
  const SetupCardTables* cards = setup != nullptr ? setup->cards.get() : nullptr;
  SupportSlotFeatures out;
  for (std::size_t k = 0; k < kDeckSlots; ++k) {
    SupportSlot& slot = out.slots[k];
    slot.card_id = s.support_card_ids[k];
    slot.exp = s.support_card_exp[k];
    // The evaluation list refers to deck cards by slot number counted from 1, so slot 0 is looked
    // up as id 1.
    slot.bond = first_evaluation(s, static_cast<i64>(k) + 1);
    // An empty slot keeps its card id, exp and bond, and the rest stays at the defaults.
    if (slot.card_id <= 0) continue;
    slot.pal = slot_is_pal(state, slot.card_id) ? 1 : 0;
    if (cards != nullptr)
      slot.chain_events_left = std::max<i64>(0, cards->chain_events[k] - state.chain_progress[k]);
    slot.card_30137 = slot.card_id == kPalCard ? 1 : 0;
    if (slot.pal != 0) {
      // Outings done are the chain length minus those left: a length of 5 with 3 left gives 2. The
      // floor covers a count left that exceeds the length.
      const i64 done = std::max<i64>(0, pal_chain_length(slot.card_id) - state.pal_outings_left[k]);
      slot.steps = done;
      slot.slot_flag_a = state.card_unlocked[k];
      // Set when no outing is done yet or the stage is not 0; it is 0 only for a started chain at
      // stage 0.
      slot.slot_flag_b = done <= 0 || state.card_stage[k] != 0 ? 1 : 0;
    }
  }
  return out;
}

CastSummaryFeatures cast_summary_features(const SuccessionRows* rows, i64 turn,
                                          const SimState& state,
                                          const std::array<i64, 3>& skill_summary) {
  CastSummaryFeatures c;
  if (rows != nullptr) {
    for (const SuccessionRow& row : rows->rows) {
      if (row.has_stat_factor)
        c.stat_stars[static_cast<std::size_t>(std::clamp<i64>(row.stat_factor_stat, 0, 4))] +=
            row.stat_factor_stars;
      if (row.has_aptitude_factor) {
        ++c.aptitude_rows;
        if (row.aptitude_factor >= 0 && row.aptitude_factor < 4)
          c.aptitude_stars[static_cast<std::size_t>(row.aptitude_factor)] +=
              row.aptitude_factor_stars;
      }
    }
  }
  std::vector<DeckCard> deck;
  // Empty slots are passed on too, so both bonus functions receive the whole deck in slot order.
  for (std::size_t k = 0; k < kDeckSlots; ++k)
    deck.push_back({state.snapshot.support_card_ids[k], state.snapshot.support_card_exp[k]});
  c.deck_sum_a = deck_race_bonus(race_tables(), deck);
  c.deck_sum_b = deck_fan_bonus(race_tables(), deck);
  c.skill_summary = skill_summary;
  c.past_31 = turn > 31 ? 1 : 0;
  c.past_55 = turn > 55 ? 1 : 0;
  return c;
}

std::vector<i64> race_turn_list(const SimState& state) {
  std::vector<i64> turns;
  // Turn 78 is filtered out here and appended once after the sort, so the list is ascending, never
  // empty and ends with 78: 40, 78, 12 becomes 12, 40, 78.
  for (i64 t : state.no_placement_turns)
    if (t < kLastTurn) turns.push_back(t);
  std::sort(turns.begin(), turns.end());
  turns.push_back(kLastTurn);
  return turns;
}

}  // namespace velmor::engines
