/*
 * Translates between the 32 action indices and the simulator. gm_env_legal_mask marks the legal
 * indices of a phase, with command_mask filling the command phase from the simulator's own
 * legality bits, and gm_command_of turns a chosen command index back into an action. Both take the
 * order of the outing cards from usable_outing_positions, so an index has to be mapped on the same
 * state its mask was made from. Some indices change meaning with the phase, 17 and 18 for
 * instance.
 */
#include "engines/simulator/gm_action_layout.h"

#include <algorithm>

#include "career/state/career_calendar.h"
#include "engines/simulator/legal_actions.h"
#include "engines/simulator/skill_options.h"

namespace velmor::engines {
namespace {

constexpr i64 kLastAilment = 6;
constexpr i64 kFirstInfirmaryTurn = 2;
constexpr std::size_t kRaceSlots = 5;
constexpr std::size_t kMaxOptions = 5;
constexpr i64 kDefaultStyle = 2;
// The bytes of the availability mask: 0-4 the trainings, 5 the outing (the rest of the summer
// camp), 6 a race, 7 the rest outside the camp.
constexpr int kOutingFlag = 5;
constexpr int kRaceFlag = 6;
constexpr int kRestFlag = 7;

bool listed(const std::vector<i64>& list, i64 value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Effect ids 1 to 6 count as ailments; other effects do not open the infirmary.
bool has_ailment(const SimSnapshot& s) {
  return std::any_of(s.chara_effect_ids.begin(), s.chara_effect_ids.end(),
                     [](i64 id) { return id >= 1 && id <= kLastAilment; });
}

void command_mask(const SimState& state, const SimWorld& world, ActionMask& mask) {
  const u64 a = legal_action_mask(world.modelled, world.rule_switch, state);
  const i64 turn = state.snapshot.turn;
  const bool camp = career::is_summer_camp(turn);
  for (int k = 0; k < 5; ++k) mask[static_cast<std::size_t>(k)] = mask_allows(a, k) ? 1 : 0;
  // In the summer camp the rest sits under the outing flag, so the rest index reads that flag and
  // the outing index stays closed; gm_command_of makes the matching swap.
  mask[kGmRestIndex] = mask_allows(a, camp ? kOutingFlag : kRestFlag) ? 1 : 0;
  mask[kGmOutingIndex] = !camp && mask_allows(a, kOutingFlag) ? 1 : 0;
  const bool placement_turn = listed(state.no_placement_turns, turn);
  mask[kGmInfirmaryIndex] =
      has_ailment(state.snapshot) && !placement_turn && turn >= kFirstInfirmaryTurn && !camp ? 1
                                                                                             : 0;
  // On these turns the race is offered through the first race index alone, whatever the race slots
  // hold.
  if (placement_turn) {
    mask[kGmRaceIndex] = mask_allows(a, kRaceFlag) ? 1 : 0;
  } else if (mask_allows(a, kRaceFlag)) {
    if (world.plays(rule_bit::races)) {
      for (std::size_t k = 0; k < kRaceSlots; ++k) {
        if (state.race_slots[k].target_flag != RaceSlot::kEmptyRaceSlot) mask[kGmRaceIndex + k] = 1;
      }
    } else {
      mask[kGmRaceIndex] = 1;
    }
  }
  if (outing_available(state)) {
    // A fifth or sixth usable card marks 17 and 18 too; the mapping knows only 13 to 16.
    const std::size_t cards = usable_outing_positions(state).size();
    for (std::size_t n = 0; n < cards; ++n) mask[kGmCardOutingIndex + n] = 1;
  }
}

}  // namespace

ActionMask gm_env_legal_mask(const SimState& state, const SimWorld& world, GmPhase phase,
                             const ChoiceLogEntry* decision) {
  ActionMask mask{};
  if (state.finished != 0) return mask;
  switch (phase) {
    case GmPhase::Skill: {
      const u32 options = skill_option_mask(world, state);
      for (std::size_t k = 0; k < 4; ++k) {
        // One byte of the packed mask per option: 0x00010001 opens options 0 and 2, indices 19 and
        // 21.
        mask[kGmSkillIndex + k] = static_cast<u8>((options >> (8 * k)) & 0xff);
      }
      break;
    }
    case GmPhase::Wisdom:
      if (goddess_wisdom_usable(state)) mask[kGmKeepWisdomIndex] = mask[kGmUseWisdomIndex] = 1;
      break;
    case GmPhase::Command: command_mask(state, world, mask); break;
    case GmPhase::Style: {
      // A style outside 1 to 4 falls back to 2, so this phase offers exactly one index, 29 in that
      // case.
      const i64 style = state.running_style >= 1 && state.running_style <= 4 ? state.running_style
                                                                             : kDefaultStyle;
      mask[kGmStyleIndex + static_cast<u64>(style)] = 1;
      break;
    }
    case GmPhase::Event:
      if (decision != nullptr) {
        // A count of 3 opens 23 to 25; larger counts are cut to the five event indices.
        const auto options = static_cast<std::size_t>(
            std::clamp<i64>(decision->context.choice_count, 0, kMaxOptions));
        for (std::size_t j = 0; j < options; ++j) mask[kGmEventIndex + j] = 1;
      }
      break;
    case GmPhase::Done: break;
  }
  return mask;
}

std::vector<u64> mask_indices(const ActionMask& mask) {
  std::vector<u64> indices;
  for (u64 i = 0; i < kGm24Actions; ++i) {
    if (mask[i] != 0) indices.push_back(i);
  }
  return indices;
}

std::vector<std::size_t> usable_outing_positions(const SimState& state) {
  std::vector<std::size_t> positions;
  for (std::size_t slot = 0; slot < kDeckSlots; ++slot) {
    if (state.card_unlocked[slot] == 1 && state.pal_outings_left[slot] > 0)
      positions.push_back(slot);
  }
  return positions;
}

GmCommand gm_command_of(const SimState& state, u64 index, bool wisdom_armed) {
  GmCommand command;
  SimAction& action = command.action;
  action.use_goddess = wisdom_armed ? 1 : 0;
  // Rest is the preset, so indices from 17 up and a card index without a usable card end as a
  // rest.
  action.kind = SimActionKind::rest;
  // The comparisons run in ascending order and rely on the earlier ones: `index <
  // kGmCardOutingIndex` means 9 to 12, since 8 and below are already taken.
  if (index < kGmRestIndex) {
    action.kind = SimActionKind::training;
    action.index = index;
  } else if (index == kGmRestIndex) {
    if (career::is_summer_camp(state.snapshot.turn)) action.kind = SimActionKind::outing;
  } else if (index == kGmOutingIndex) {
    action.kind = SimActionKind::outing;
  } else if (index == kGmInfirmaryIndex) {
    action.kind = SimActionKind::infirmary;
  } else if (index == kGmRaceIndex) {
    action.kind = SimActionKind::race;
  } else if (index < kGmCardOutingIndex) {
    action.kind = SimActionKind::slot_race;
    action.slot = static_cast<u8>(index - kGmRaceIndex);
  } else if (index < kGmKeepWisdomIndex) {
    const std::vector<std::size_t> cards = usable_outing_positions(state);
    if (index - kGmCardOutingIndex < cards.size()) {
      action.kind = SimActionKind::pal_outing;
      // `slot` is the place among the usable cards, `pal_slot` the deck position: with usable
      // positions 1 and 4, index 14 gives slot 1 and pal_slot 4.
      action.slot = static_cast<u8>(index - kGmCardOutingIndex);
      command.input.pal_slot = cards[index - kGmCardOutingIndex];
    }
  }
  command.race = action.kind == SimActionKind::race || action.kind == SimActionKind::slot_race;
  return command;
}

}  // namespace velmor::engines
