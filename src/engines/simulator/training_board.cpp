/*
 * Works out what each of the five trainings would give in the current state and writes the result
 * into the snapshot. The cards' skill bonus is summed per training first, and the open effect
 * groups then choose one of three ways to run the same gain model. The goddess and spirit bonus
 * comes last, because it takes those gains as input. The calculations leave the state untouched;
 * only the final step writes to it. It has to run again after a change to cards, stats, energy or
 * turn, since the training step applies the stored numbers as they are.
 */
#include "engines/simulator/training_board.h"

#include <algorithm>

#include "career/state/career_calendar.h"
#include "engines/brain/training_gain_model.h"

namespace velmor::engines {
namespace {

constexpr i64 kGroupTopLevels = 401;
constexpr i64 kGroupWitEnergy = 421;
constexpr std::size_t kWitTraining = 4;
constexpr i64 kGroupCardType = 6;
constexpr std::size_t kVitalSlot = 6;

constexpr TrainingOptions kStandardRules{.fail_cap = 99,
                                         .gain_cap = 100,
                                         .exact_failure = true,
                                         .half_round_up = true,
                                         .force_friendship = false,
                                         .condition_failure = true,
                                         .passion_wiz = true};
// Differs from the standard rules only in force_friendship.
constexpr TrainingOptions kWitEnergyRules{.fail_cap = 99,
                                          .gain_cap = 100,
                                          .exact_failure = true,
                                          .half_round_up = true,
                                          .force_friendship = true,
                                          .condition_failure = true,
                                          .passion_wiz = true};

bool holds(const std::vector<i64>& list, i64 value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Lays the snapshot out as the model's input and sorts its answer by training. Friendship stacks
// and other partners are passed empty, so they play no part in these gains.
BoardGains run_model(const SimSnapshot& s, const SimCardTable& cards, const TrainingOptions& rules,
                     const std::array<double, kStatCount>& skill_bonus) {
  const TrainingView view{.stats = s.stats,
                          .stat_caps = s.max_stats,
                          .chara_effect_ids = s.chara_effect_ids,
                          .card_ids = s.support_card_ids,
                          .card_exp = s.support_card_exp,
                          .bond_targets = s.eval_target_ids,
                          .bonds = s.evaluations,
                          .friendship_stacks = {},
                          .training_levels = s.training_levels,
                          .card_command = s.card_training_slot,
                          .other_partners = {},
                          .turn = s.turn,
                          .card_id = s.card_id,
                          .vital = s.vital,
                          .max_vital = s.max_vital,
                          .motivation = s.motivation,
                          .fans = s.fans};
  const TrainingForecast forecast = training_gain_model(view, cards.training, rules, skill_bonus);
  BoardGains result;
  for (std::size_t j = 0; j < kStatCount; ++j) {
    result[j].gains = forecast.gains[j];
    result[j].failure_rate = forecast.failure_rates[j];
    result[j].base_gains = forecast.raw_gains[j];
  }
  return result;
}

// Null when the card has no row or gm_rows is too short to hold it; callers skip such cards.
const GmCardRow* gm_row(const SimCardTable& cards, i64 card_id) {
  const i64 row = sim_card_row(cards, card_id);
  if (row < 0 || row >= static_cast<i64>(cards.gm_rows.size())) return nullptr;
  return &cards.gm_rows[static_cast<std::size_t>(row)];
}

// Under group 401 every training stands at the top level, and a card that depends on its
// training's level gives up what the missing levels would have added.
BoardGains top_level_gains(const SimSnapshot& s, const SimCardTable& cards,
                           std::array<double, kStatCount> skill_bonus) {
  // The level count covers all five trainings. 35 gives 7 each, so stored levels are held to 6 and
  // the top is 6; 25 gives 5 each, and both are 5.
  const i64 per_training = cards.training_level_count / 5;
  const i64 highest = per_training < 7 ? 5 : per_training - 1;
  const i64 top = per_training < 7 ? 5 : 6;
  for (std::size_t j = 0; j < kStatCount; ++j) {
    const i64 stored = s.training_levels[j];
    // A stored level of 0 or less counts as level 1.
    const i64 level = stored > 0 ? std::clamp<i64>(stored, 1, highest) : 1;
    // During summer camp a training below level 6 is treated as level 5. With a top of 6, a level
    // 2 training lacks 1 level in camp and 4 outside it.
    const i64 missing = career::is_summer_camp(s.turn) && level < 6 ? top - 5 : top - level;
    for (std::size_t slot = 0; slot < kDeckSlots; ++slot) {
      if (s.card_training_slot[slot] != static_cast<i64>(j)) continue;
      const i64 row = sim_card_row(cards, s.support_card_ids[slot]);
      const GmCardRow* card = gm_row(cards, s.support_card_ids[slot]);
      if (card == nullptr || card->unlock_level <= 0) continue;
      // A card below its unlock level does not have the level-dependent effect yet, so there is
      // nothing to take back.
      if (support_card_level(cards.training, row, s.support_card_exp[slot]) < card->unlock_level) {
        continue;
      }
      // With 4 levels missing and a per-level value of 5, the training's bonus drops by 20. The
      // array is this function's own copy, so the caller's bonus stays as it was.
      skill_bonus[j] -= static_cast<double>(missing) * card->per_level_value;
    }
  }
  // The raised levels exist only in this copy; the real training levels must survive the window.
  SimSnapshot at_top = s;
  at_top.training_levels.fill(6);
  return run_model(at_top, cards, kStandardRules, skill_bonus);
}

// Under group 421 the group cards on the wit training add their value to its energy.
BoardGains wit_energy_gains(const SimSnapshot& s, const SimCardTable& cards,
                            const std::array<double, kStatCount>& skill_bonus) {
  BoardGains result = run_model(s, cards, kWitEnergyRules, skill_bonus);
  // Summed as a double and cut to a whole number once at the end, so two values of 1.5 would add
  // 3, not 2.
  double added = 0;
  for (std::size_t slot = 0; slot < kDeckSlots; ++slot) {
    if (s.card_training_slot[slot] != static_cast<i64>(kWitTraining)) continue;
    const GmCardRow* card = gm_row(cards, s.support_card_ids[slot]);
    if (card == nullptr || card->support_type != kGroupCardType) continue;
    // An effect the trainee already carries is not added again; run_model has passed that same
    // list to the model.
    if (holds(s.chara_effect_ids, card->effect_id)) continue;
    added += card->value_421;
  }
  result[kWitTraining].gains[kVitalSlot] += static_cast<i64>(added);
  return result;
}

}  // namespace

std::array<double, kStatCount> support_skill_bonus(const SimSnapshot& snapshot,
                                                   const SimDeckTable* deck,
                                                   i64 skill_bonus_total) {
  std::array<double, kStatCount> sums{};
  // Without a deck table, or with a negative total, every training gets 0.
  if (deck == nullptr || skill_bonus_total < 0) return sums;
  for (std::size_t j = 0; j < deck->skill_bonus.size() && j < kDeckSlots; ++j) {
    const CardSkillBonus& row = deck->skill_bonus[j];
    if (row.amount == 0) continue;
    const i64 training = snapshot.card_training_slot[j];
    // Skips a card that stands on none of the five trainings, and keeps the index below in range.
    if (training < 0 || training >= static_cast<i64>(kStatCount)) continue;
    // The total is capped per card before multiplying. With amount 2 and cap 5, a total of 8 gives
    // 10 and a total of 3 gives 6. Cards on the same training add up.
    sums[static_cast<std::size_t>(training)] +=
        static_cast<double>(row.amount * std::min(skill_bonus_total, row.cap));
  }
  return sums;
}

BoardGains training_gains(const SimState& state,
                          const std::array<double, kStatCount>& skill_bonus) {
  // Stands in when the state has no support tables, so the model still runs, without card rows.
  static const SimCardTable kNoCards;
  const SimCardTable& cards = state.support_tables ? *state.support_tables : kNoCards;
  const std::vector<i64> groups = active_effect_groups_at_turn(state.snapshot);
  // Group 401 is tested first, so if both windows are open the 421 rules are not applied.
  if (holds(groups, kGroupTopLevels)) return top_level_gains(state.snapshot, cards, skill_bonus);
  if (holds(groups, kGroupWitEnergy)) return wit_energy_gains(state.snapshot, cards, skill_bonus);
  return run_model(state.snapshot, cards, kStandardRules, skill_bonus);
}

// Each training's gains, failure rate and bonus are replaced as a set. The bonus is kept apart
// from the gains, and step_training adds the two together.
void recompute_training_board(const SimWorld& world, SimState& state) {
  const auto skill_bonus =
      support_skill_bonus(state.snapshot, state.scenario_tables.get(), state.skill_bonus_total);
  const BoardGains gains = training_gains(state, skill_bonus);
  const auto bonus = training_bonus_gains(world, state, gains);
  for (std::size_t i = 0; i < kStatCount; ++i) {
    SimTraining& training = state.snapshot.trainings[i];
    training.gains = gains[i].gains;
    training.failure_rate = gains[i].failure_rate;
    training.bonus_gains = bonus[i];
    training.has_gain_list = true;
  }
  state.snapshot.venus_commands_present = true;
}

}  // namespace velmor::engines
