/*
 * Packs the commands a simulated turn allows into a byte mask, expands that mask into a list of
 * concrete actions, and matches a requested action to an entry of such a list. The mask covers
 * trainings, rest, outing and race; infirmary, pal outing and slot races are added from the state
 * afterwards. List order matters, because resolving takes the first match and falls back to the
 * front entry. The state is only read here.
 */
#include "engines/simulator/legal_actions.h"

#include <algorithm>

#include "engines/simulator/goddess_effects.h"

namespace velmor::engines {
namespace {

constexpr int kRaceFlag = 6;
constexpr int kOutingFlag = 5;
constexpr int kRestFlag = 7;
constexpr i64 kFirstRaceTurn = 13;
constexpr i64 kLastRaceTurn = 72;

bool contains(const std::vector<i64>& list, i64 value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Sets the lowest bit of the flag's byte: flag 6 gives 1 << 48. mask_allows accepts any non-zero
// byte.
u64 flag_bits(int flag) { return u64{1} << (8 * flag); }

// Only a rule_switch of 1 restricts races. Then some fan target whose turn has not passed must ask
// for more fans than the trainee has, so an empty target list closes the gate.
bool race_gate(u8 rule_switch, const SimState& state) {
  if (rule_switch != 1) return true;
  const SimSnapshot& s = state.snapshot;
  return std::any_of(state.fan_targets.begin(), state.fan_targets.end(),
                     [&](const FanTarget& t) { return t.turn >= s.turn && t.fans > s.fans; });
}

bool has_curable_condition(const SimSnapshot& s) {
  return std::any_of(s.chara_effect_ids.begin(), s.chara_effect_ids.end(),
                     [](i64 id) { return id >= 1 && id <= 6; });
}

bool infirmary_legal(const SimState& state) {
  const i64 turn = state.snapshot.turn;
  return has_curable_condition(state.snapshot) && !contains(state.no_placement_turns, turn) &&
         turn >= 2 && !career::is_summer_camp(turn);
}

// The goddess flag is not compared here; resolve_action checks it separately so that its second
// pass can ignore it.
bool same_target(const SimAction& a, const SimAction& b) {
  if (a.kind != b.kind) return false;
  if (a.kind == SimActionKind::training) return a.index == b.index;
  if (a.kind == SimActionKind::slot_race) return a.slot == b.slot;
  return true;
}

// The action is taken by value, so setting the flag after the first push leaves the plain entry as
// it was.
void append_with_goddess_copy(std::vector<SimAction>& list, SimAction action, bool goddess) {
  list.push_back(action);
  if (!goddess) return;
  action.use_goddess = 1;
  list.push_back(action);
}

}  // namespace

bool mask_allows(u64 mask, int flag) { return ((mask >> (8 * flag)) & 0xff) != 0; }

u64 legal_action_mask(u32 modelled, u8 rule_switch, const SimState& state) {
  const i64 turn = state.snapshot.turn;
  // On such a turn the race is the sole command, and it is returned before the turn range, fan and
  // slot checks can remove it.
  if (contains(state.no_placement_turns, turn)) return flag_bits(kRaceFlag);
  // Without the races rule the slots are not consulted; with it, slot 0 must not be empty.
  const bool slot_gate = (modelled & rule_bit::races) == 0 ||
                         state.race_slots[0].target_flag != RaceSlot::kEmptyRaceSlot;
  u64 mask = 0;
  const u8 forced = state.forced_training;
  // A forced training of 3 sets flag 2 alone. Summer camp ignores the forcing, and a value outside
  // 1 to 5 opens all five trainings.
  if (forced >= 1 && forced <= 5 && !career::is_summer_camp(turn)) {
    mask |= flag_bits(forced - 1);
  } else {
    for (int k = 0; k < 5; ++k) mask |= flag_bits(k);
  }
  mask |= flag_bits(kOutingFlag);
  if (!career::is_summer_camp(turn)) mask |= flag_bits(kRestFlag);
  if (turn >= kFirstRaceTurn && turn <= kLastRaceTurn && race_gate(rule_switch, state) &&
      slot_gate) {
    mask |= flag_bits(kRaceFlag);
  }
  return mask;
}

bool goddess_spirit_valid(const SimState& state) {
  return goddess_of_spirit(state.snapshot.spirit_ids[kWisdomSlot]).has_value();
}

bool goddess_wisdom_usable(const SimState& state) {
  return goddess_spirit_valid(state) && active_effect_groups_at_turn(state.snapshot).empty();
}

bool outing_available(const SimState& state) {
  for (std::size_t slot = 0; slot < kDeckSlots; ++slot) {
    if (state.card_unlocked[slot] == 1 && state.pal_outings_left[slot] >= 1) return true;
  }
  return false;
}

std::vector<SimAction> legal_actions(const SimWorld& world, const SimState& state) {
  const u64 mask = legal_action_mask(world.modelled, world.rule_switch, state);
  std::vector<SimAction> base;
  for (int k = 0; k < 5; ++k) {
    if (mask_allows(mask, k)) base.push_back({SimActionKind::training, 0, static_cast<u64>(k), 0});
  }
  if (mask_allows(mask, kRestFlag)) base.push_back({SimActionKind::rest});
  if (mask_allows(mask, kOutingFlag)) base.push_back({SimActionKind::outing});
  if (mask_allows(mask, kRaceFlag)) base.push_back({SimActionKind::race});

  const bool goddess = goddess_wisdom_usable(state);
  // Plain actions come first and their goddess copies after them, so the front entry never uses
  // the goddess. The mask has at least the outing or the race set, so the list is never empty.
  std::vector<SimAction> list = base;
  if (goddess) {
    for (SimAction action : base) {
      action.use_goddess = 1;
      list.push_back(action);
    }
  }
  if (infirmary_legal(state)) append_with_goddess_copy(list, {SimActionKind::infirmary}, goddess);
  if (outing_available(state)) {
    append_with_goddess_copy(list, {SimActionKind::pal_outing}, goddess);
  }
  const bool race_listed = std::any_of(
      list.begin(), list.end(), [](const SimAction& a) { return a.kind == SimActionKind::race; });
  // Slots 1 to 4 become actions of their own only beside a listed race; slot 0 is what the mask
  // itself looked at.
  if (world.plays(rule_bit::races) && race_listed &&
      !contains(state.no_placement_turns, state.snapshot.turn)) {
    for (u8 slot = 1; slot <= 4; ++slot) {
      if (state.race_slots[slot].target_flag == RaceSlot::kEmptyRaceSlot) continue;
      append_with_goddess_copy(list, {SimActionKind::slot_race, slot}, goddess);
    }
  }
  return list;
}

std::optional<SimAction> resolve_action(const std::vector<SimAction>& legal,
                                        const SimAction& action) {
  for (const SimAction& entry : legal) {
    if (same_target(entry, action) && entry.use_goddess == action.use_goddess) return entry;
  }
  for (const SimAction& entry : legal) {
    if (same_target(entry, action)) return entry;
  }
  return std::nullopt;
}

SimAction resolve_step_action(const std::vector<SimAction>& legal, const SimAction& requested) {
  if (auto found = resolve_action(legal, requested)) return *found;
  for (const SimActionKind kind : {SimActionKind::race, SimActionKind::rest, SimActionKind::outing,
                                   SimActionKind::pal_outing}) {
    // Each fallback kind keeps the requested goddess flag if the list offers it, else takes the
    // plain entry.
    if (auto found = resolve_action(legal, {kind, 0, 0, requested.use_goddess})) return *found;
  }
  return legal.empty() ? requested : legal.front();
}

}  // namespace velmor::engines
