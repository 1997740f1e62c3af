#include "engines/grand_masters_model/gm_sim_command_mask.h"

#include <algorithm>

#include "career/state/career_calendar.h"
#include "engines/simulator/legal_actions.h"

namespace velmor::engines {
namespace {

// The simulator's flags: 0 to 4 the trainings, 5 the outing (the camp's rest), 6 a race, 7 the
// rest outside the camp.
constexpr int kOutingFlag = 5;
constexpr int kRaceFlag = 6;
constexpr int kRestFlag = 7;
constexpr u64 kRest = 5, kOuting = 6, kInfirmary = 7, kFirstRace = 8, kFirstPalOuting = 13;
constexpr u64 kPalOutings = 4;

bool holds(const std::vector<i64>& list, i64 value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

bool curable(const SimSnapshot& s) {
  return std::any_of(s.chara_effect_ids.begin(), s.chara_effect_ids.end(),
                     [](i64 id) { return id >= 1 && id <= 6; });
}

}  // namespace

GmActionMask gm_sim_command_mask(const SimWorld& world, const SimState& state) {
  GmActionMask mask{};
  if (state.finished != 0) return mask;
  const i64 turn = state.snapshot.turn;
  const bool camp = career::is_summer_camp(turn);
  const u64 a = legal_action_mask(world.modelled, world.rule_switch, state);
  for (int k = 0; k < 5; ++k) mask[std::size_t(k)] = mask_allows(a, k);
  mask[kRest] = mask_allows(a, camp ? kOutingFlag : kRestFlag);
  mask[kOuting] = !camp && mask_allows(a, kOutingFlag);
  const bool objective = holds(state.no_placement_turns, turn);
  mask[kInfirmary] = curable(state.snapshot) && !objective && turn >= 2 && !camp;
  if (objective) {
    mask[kFirstRace] = mask_allows(a, kRaceFlag);
  } else if (mask_allows(a, kRaceFlag)) {
    if (world.plays(rule_bit::races)) {
      for (std::size_t k = 0; k < state.race_slots.size(); ++k) {
        mask[kFirstRace + k] = state.race_slots[k].target_flag != RaceSlot::kEmptyRaceSlot;
      }
    } else {
      mask[kFirstRace] = true;
    }
  }
  if (outing_available(state)) {
    u64 usable = 0;
    for (std::size_t slot = 0; slot < kDeckSlots; ++slot) {
      if (state.card_unlocked[slot] == 1 && state.pal_outings_left[slot] > 0) ++usable;
    }
    for (u64 n = 0; n < std::min(usable, kPalOutings); ++n) mask[kFirstPalOuting + n] = true;
  }
  return mask;
}

}  // namespace velmor::engines
