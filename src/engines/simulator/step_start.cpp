// The values of the turn as it stood when the action was chosen, and the fan-count check of the
// career targets, which can end the career before the action runs.
#include <algorithm>

#include "engines/simulator/legal_actions.h"
#include "engines/simulator/step_phases.h"

namespace velmor::engines {
namespace {

constexpr i64 kCard30137 = 30137;
constexpr i64 kCard30067 = 30067;
constexpr i64 kCard30081 = 30081;
constexpr i64 kMaxBond = 100;

// The three listed ids count as pal cards whatever type the support tables give them.
bool is_pal_card(const SimState& state, i64 card_id) {
  return card_id == kCard30137 || card_id == kCard30067 || card_id == kCard30081 ||
         sim_card_type(state.support_tables.get(), card_id) == kPalCardType;
}

bool contains(const std::vector<i64>& list, i64 value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

// The generator is derived from the seed, stream, site tag, turn and sub_index and from nothing
// else in the state. Two draws in one turn that should be independent therefore have to differ in
// tag or sub_index.
SimRng step_rng(const SimState& state, u32 site_tag, u32 sub_index) {
  return sim_rng_at_site(state.rng_seed, state.rng_stream, site_tag, state.snapshot.turn,
                         sub_index);
}

bool has_condition(const SimSnapshot& snapshot, i64 id) {
  return contains(snapshot.chara_effect_ids, id);
}

std::optional<std::size_t> evaluation_index(const SimSnapshot& snapshot, i64 target_id) {
  // The two lists run in parallel; entries past the end of the shorter one are ignored.
  const std::size_t count = std::min(snapshot.eval_target_ids.size(), snapshot.evaluations.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (snapshot.eval_target_ids[i] == target_id) return i;
  }
  return std::nullopt;
}

std::optional<std::size_t> partner_evaluation_index(const SimSnapshot& snapshot,
                                                    std::size_t deck_slot) {
  return evaluation_index(snapshot, static_cast<i64>(deck_slot) + 1);
}

void raise_evaluation(SimSnapshot& snapshot, i64 target_id, i64 gain) {
  // An unlisted target is left alone. The cap applies to the sum: 95 + 10 gives 100.
  if (auto at = evaluation_index(snapshot, target_id)) {
    i64& bond = snapshot.evaluations[*at];
    bond = std::min<i64>(kMaxBond, bond + gain);
  }
}

void raise_partner_bond(SimSnapshot& snapshot, std::size_t deck_slot, i64 gain) {
  raise_evaluation(snapshot, static_cast<i64>(deck_slot) + 1, gain);
}

std::optional<SpiritGain> command_spirit(const SimSnapshot& snapshot, i64 command_type,
                                         std::initializer_list<i64> command_ids) {
  for (const VenusCommand& command : snapshot.venus_commands) {
    if (command.command_type != command_type) continue;
    // An empty id list accepts any id of the type; the first matching command wins.
    const bool any_id = command_ids.size() == 0;
    if (!any_id && std::find(command_ids.begin(), command_ids.end(), command.command_id) ==
                       command_ids.end()) {
      continue;
    }
    return SpiritGain{command.spirit_id, command.is_boost, false};
  }
  return std::nullopt;
}

// Copies the values that later phases need from before the action, so it has to run before the
// action changes the snapshot.
StepStart read_step_start(const SimWorld& world, const SimState& state, const SimAction& action) {
  const SimSnapshot& s = state.snapshot;
  StepStart start;
  for (const i64 stat : s.stats) start.stat_total += stat;
  start.turn = s.turn;
  start.vital = s.vital;
  const std::vector<i64> groups = active_effect_groups_at_turn(s);
  start.group_401_active = contains(groups, 401);
  start.group_411_active = contains(groups, 411);
  if (state.scenario_tables) start.race_bonus = state.scenario_tables->race_bonus_percent;
  start.target_race_turn = contains(state.no_placement_turns, s.turn);

  for (std::size_t slot = 0; slot < kDeckSlots; ++slot) {
    const i64 card = s.support_card_ids[slot];
    // Should the card sit in several slots, the first one is kept.
    if (card == kCard30137 && !start.card_30137_slot) start.card_30137_slot = slot;
    if (auto at = partner_evaluation_index(s, slot)) start.partner_bonds[slot] = s.evaluations[*at];
    if (is_pal_card(state, card)) {
      // Settled means already unlocked or with no outings left; cards that are not pal cards keep
      // false.
      start.pal_settled[slot] = state.card_unlocked[slot] != 0 || state.pal_outings_left[slot] < 1;
    }
    start.special_condition[slot] = (card == kCard30067 && has_condition(s, 101)) ||
                                    (card == kCard30081 && has_condition(s, 100));
  }
  if (action.kind == SimActionKind::training && start.card_30137_slot) {
    const std::size_t slot = *start.card_30137_slot;
    // An index above 4 is read as 4, so 7 is compared as training slot 4.
    const auto index = static_cast<i64>(std::min<u64>(action.index, 4));
    start.card_30137_on_training = s.card_training_slot[slot] == index;
    if (start.card_30137_on_training) start.card_30137_bond = start.partner_bonds[slot];
  }
  start.condition_102 = has_condition(s, 102);
  start.goddess_spirit_valid = goddess_spirit_valid(state);
  start.pal_cards_rule = world.plays(rule_bit::pal_cards);
  start.card_stage = state.card_stage;
  // Needs both the rule and card 30137 in the deck, so code that finds this set may read
  // card_30137_slot.
  start.pal_chain_rule = world.plays(rule_bit::pal_chain) && start.card_30137_slot.has_value();
  return start;
}

bool fan_count_check(StepContext& step) {
  SimState& state = step.state;
  // Both records are cleared ahead of the early return, so the previous turn's results don't
  // linger whichever rule applies.
  state.last_race = RaceRecord{};
  state.last_goddess_race = RaceRecord{};
  if (step.world.plays(rule_bit::races)) return true;

  bool due = false;
  bool short_of_fans = false;
  for (const FanTarget& target : state.fan_targets) {
    if (target.turn != state.snapshot.turn) continue;
    // Several targets can fall on one turn, and one missed is enough. The comparison is strict, so
    // 5000 fans meet a target of 5000.
    due = true;
    if (target.fans > state.snapshot.fans) short_of_fans = true;
  }
  const auto mode = static_cast<u8>(step.choices.target_check_mode);
  // In draw mode the fan counts decide. Otherwise the lowest bit of the mode does: even fails on a
  // turn that has a target, odd passes.
  const bool fails = mode == static_cast<u8>(OutcomeMode::draw) ? short_of_fans
                     : (mode & 1) == 0                          ? due
                                                                : false;
  if (!fails) return true;
  state.count(ActionCount::missed_targets) += 1;
  state.finished = 1;
  state.failed = 1;
  return false;
}

}  // namespace velmor::engines
