// The phases of one simulated turn and the values they hand each other. Private to the step.
#pragma once

#include <optional>

#include "engines/sim_data/race_tables.h"
#include "engines/simulator/card_chain_events.h"
#include "engines/simulator/sim_rng.h"
#include "engines/simulator/sim_step.h"

namespace velmor::engines {

// Draw site tags of the step.
namespace site {
constexpr u32 training_failure = 0x02;
constexpr u32 race_entry = 0x03;
constexpr u32 race_place_class = 0x10;
constexpr u32 evaluation_bonus = 0x1f;
constexpr u32 race_field = 0x21;
constexpr u32 race_outcome = 0x22;
constexpr u32 race_reward = 0x23;
constexpr u32 race_penalty = 0x24;
constexpr u32 goal_alternative = 0x25;
constexpr u32 goddess_race_pick = 0x26;
constexpr u32 goddess_race = 0x27;
constexpr u32 goddess_race_win = 0x0f;
constexpr u32 goddess_race_picks = 0x11;
constexpr u32 goddess_hints = 0x0d;
constexpr u32 finale = 0x12;
constexpr u32 spirit_offers = 0x01;
constexpr u32 spirit_merge = 0x0b;
constexpr u32 random_event = 0x2a;
constexpr u32 outing_event = 0x2b;
constexpr u32 scheduled_story = 0x1c;
constexpr u32 hint_appearance = 0x19;
constexpr u32 training_hints = 0x1a;
constexpr u32 partners = 0x1d;
constexpr u32 turn_event = 0x04;
constexpr u32 motivation_drift = 0x05;
constexpr u32 condition_odds = 0x06;
constexpr u32 condition_102 = 0x07;
constexpr u32 card_chain = 0x14;
constexpr u32 pal_outing = 0x15;
constexpr u32 rest_recovery = 0x16;
constexpr u32 failure_outcome = 0x17;
constexpr u32 infirmary = 0x18;
}  // namespace site

// What the turn did, in the order of the turn-event classes.
enum class StepResultKind : u8 {
  training = 0,
  failed_training = 1,
  rest = 2,
  outing = 3,
  race = 4,
  target_race = 5,
  infirmary = 6,
  final_race = 7,
  goddess_training = 8,
  no_race = 9,
  pal_outing = 10,
};

enum class MotivationDrop : u8 { none = 0, one = 1, nothing_to_do = 2 };

struct SpiritGain {
  i64 spirit_id = 0;
  bool is_boost = false;
  bool withheld = false;
};

// Values read once before the action changes anything.
struct StepStart {
  i64 stat_total = 0;
  i64 turn = 0;
  i64 vital = 0;
  bool group_401_active = false;
  bool group_411_active = false;
  i64 race_bonus = 0;
  bool target_race_turn = false;
  std::optional<std::size_t> card_30137_slot;
  bool card_30137_on_training = false;
  i64 card_30137_bond = 0;
  std::array<i64, kDeckSlots> partner_bonds{};
  bool condition_102 = false;
  std::array<bool, kDeckSlots> pal_settled{};
  std::array<bool, kDeckSlots> special_condition{};
  bool goddess_spirit_valid = false;
  bool pal_cards_rule = false;
  bool pal_chain_rule = false;
  std::array<u8, kDeckSlots> card_stage{};
};

// Values the action hands to the post-processing.
struct StepOutcome {
  StepResultKind result = StepResultKind::training;
  bool non_training = true;
  MotivationDrop motivation_drop = MotivationDrop::nothing_to_do;
  std::optional<SpiritGain> spirit;
  bool goddess_used = false;
  bool training_failed = false;
  std::size_t training_slot = 0;
  i64 failure_rate = 0;
  bool motivation_boost = false;
  i64 pal_card_id = 0;  // the card whose outing this step spent
  // A consecutive-race penalty: the three stats a severe one costs.
  bool race_penalty_severe = false;
  std::array<std::size_t, 3> race_penalty_stats{};
  std::array<u8, 2> race_grades{};
  // What the deck cards' own events after a training left for the bond and pal phase.
  std::array<BonusLevelSlot, kDeckSlots> card_bonus_levels{};
  BonusLevelSlot chain_bonus_level;
  CardChainResult chain;
};

struct StepContext {
  const SimWorld& world;
  SimState& state;
  const SimStepInput& choices;
  SimAction action;
  StepStart start;
  StepOutcome outcome;
};

SimRng step_rng(const SimState& state, u32 site_tag, u32 sub_index = 0);
bool has_condition(const SimSnapshot& snapshot, i64 id);
std::optional<std::size_t> evaluation_index(const SimSnapshot& snapshot, i64 target_id);
// Raises the evaluation of a target (a deck partner or a scenario partner), capped at 100.
void raise_evaluation(SimSnapshot& snapshot, i64 target_id, i64 gain);
// Where the evaluation of deck partner slot + 1 stands, when the reply lists one.
std::optional<std::size_t> partner_evaluation_index(const SimSnapshot& snapshot,
                                                    std::size_t deck_slot);
// Raises the evaluation of deck partner slot + 1 by the gain, capped at 100.
void raise_partner_bond(SimSnapshot& snapshot, std::size_t deck_slot, i64 gain);
std::optional<SpiritGain> command_spirit(const SimSnapshot& snapshot, i64 command_type,
                                         std::initializer_list<i64> command_ids);

void goddess_wisdom_step(StepContext& step);
StepStart read_step_start(const SimWorld& world, const SimState& state, const SimAction& action);
// False when the career ends here on a missed fan target.
bool fan_count_check(StepContext& step);

void rest_action(StepContext& step);
void outing_action(StepContext& step);
void infirmary_action(StepContext& step);
void pal_outing_action(StepContext& step);
void step_training(StepContext& step);
void training_hint_events(StepContext& step, std::size_t slot);
void race_without_model(StepContext& step);
void race_with_model(StepContext& step);
// The story the post-race rule draws after a slot race run in `field` runners.
void step_post_race_story(StepContext& step, const ProgramRow& row, i64 place, i64 field);

// The option of an event that offers a choice: the caller's pick when usable, else the default;
// -1 when neither names an option. Logs the event in the state's step events.
i64 record_event_choice(SimState& state, const ChoicePoint& context, u16 available_options);

void step_turn_event(StepContext& step);
void step_recovery_and_failure(StepContext& step);
void step_pool_events(StepContext& step);
void step_race_aftermath(StepContext& step);
void step_conditions(StepContext& step);
// True on the finale, which ends the career and the step.
bool step_finale(StepContext& step);
void step_goddess_choice(StepContext& step);
void step_goddess_race(StepContext& step);
// False when a target of the turn was missed and the career ended.
bool step_target_check(StepContext& step);
// Under the support-card or pal-card rules: bond gains, pal unlocks and the pal conditions.
void step_bonds_and_pals(StepContext& step);
void spirit_and_turn_advance(StepContext& step);
// Under the inheritance rule, what the succession charas pass on at turns 31 and 55.
void step_inheritance(StepContext& step);
void step_scheduled_events(StepContext& step);
// Under the support-card rule, at most one random event between turns: a deck card's chain or
// character event, an off event or one of the trainee's own, by the event pool's yearly rates.
void step_scenario_events(StepContext& step);
void deal_next_turn(StepContext& step);
// Under the hint rule, the cards that bring a hint on each training while window 411 is open.
void rebuild_hint_partners(const SimWorld& world, SimState& state);
void step_hint_appearances(StepContext& step);

}  // namespace velmor::engines
