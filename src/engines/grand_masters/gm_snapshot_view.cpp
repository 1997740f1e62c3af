#include "engines/grand_masters/gm_snapshot_view.h"

#include <algorithm>

namespace velmor::engines {
namespace {

constexpr i64 kStrongBond = 80;
constexpr i64 kTrainingType = 1;
constexpr i64 kOutingType = 3;
constexpr i64 kRaceType = 4;
constexpr i64 kRestType = 7;
// The snapshot's command flags, by command type: 3 outing, 4 race, 7 rest.
constexpr size_t kOutingFlag = 0;
constexpr size_t kRaceFlag = 1;
constexpr size_t kRestFlag = 2;

std::optional<size_t> training_of(i64 command_id) {
  const auto action = gm_action_of_command(command_id);
  return action && *action < kGmTrainings ? action : std::nullopt;
}

// Support position k's bond: the evaluation at the first index whose target is k.
std::array<i64, kGmSupportPositions> bonds_of(const SimSnapshot& snapshot) {
  std::array<i64, kGmSupportPositions> bonds{};
  for (size_t position = 0; position < kGmSupportPositions; ++position) {
    const auto found = std::ranges::find(snapshot.eval_target_ids, static_cast<i64>(position + 1));
    const auto index = static_cast<size_t>(found - snapshot.eval_target_ids.begin());
    if (found != snapshot.eval_target_ids.end() && index < snapshot.evaluations.size()) {
      bonds[position] = snapshot.evaluations[index];
    }
  }
  return bonds;
}

GmTrainingRow training_row(const SimTraining& training, i64 listed_level,
                           const std::array<i64, kGmSupportPositions>& bonds) {
  GmTrainingRow row;
  row.level = std::max<i64>(1, listed_level);
  row.gains = training.gains;
  row.extra_gains = training.bonus_gains;
  row.failure_rate = training.failure_rate;
  for (const i64 partner : training.partner_ids) {
    if (partner >= 1 && partner <= static_cast<i64>(kGmSupportPositions)) {
      ++row.support_count;
      if (bonds[static_cast<size_t>(partner - 1)] >= kStrongBond) ++row.bond80_count;
    } else if (partner == 102 || partner == 103) {
      ++row.special_partner_count;
    }
  }
  row.hint_count = static_cast<i64>(training.tip_partner_ids.size());
  row.row_enabled = training.is_enable;
  return row;
}

void read_previews(const SimSnapshot& snapshot, GmTurnView& view) {
  for (const VenusCommand& command : snapshot.venus_commands) {
    const auto spirit = gm_spirit_decode(command.spirit_id);
    if (!spirit) continue;
    const GmSpiritPreview preview{.colour = spirit->colour,
                                  .stat = spirit->stat_index ? *spirit->stat_index + 1 : 0,
                                  .boosted = command.is_boost};
    switch (command.command_type) {
      case kTrainingType:
        if (const auto training = training_of(command.command_id))
          view.previews[*training] = preview;
        break;
      case kOutingType:
        view.previews[kGmOutingAction] = preview;
        view.previews[kGmPalOutingAction] = preview;
        break;
      case kRaceType: view.previews[kGmRaceAction] = preview; break;
      case kRestType: view.previews[kGmRestAction] = preview; break;
      default: break;
    }
  }
}

void read_running_effects(const SimSnapshot& snapshot, GmTurnView& view) {
  for (const i64 group : active_effect_groups_at_turn(snapshot)) {
    if (group == 401) view.effect_401_active = true;
    if (group == 411) view.effect_411_active = true;
    if (group == 421) view.effect_421_active = true;
  }
}

}  // namespace

GmTurnView gm_turn_view_from_snapshot(const SimSnapshot& snapshot) {
  GmTurnView view;
  view.bonds = bonds_of(snapshot);
  for (size_t training = 0; training < kGmTrainings; ++training) {
    view.trainings[training] =
        training_row(snapshot.trainings[training], snapshot.training_levels[training], view.bonds);
  }
  view.effect_ids = snapshot.chara_effect_ids;
  view.turn = snapshot.turn;
  view.motivation = snapshot.motivation;
  view.vital = snapshot.vital;
  view.max_vital = snapshot.max_vital;
  view.fans = snapshot.fans;
  view.skill_point = snapshot.skill_point;
  view.stats = snapshot.stats;
  view.stat_caps = snapshot.max_stats;
  view.spirits = snapshot.spirit_ids;
  view.goddess_levels = snapshot.venus_levels;
  view.command_ids = gm_turn_command_ids(snapshot.turn);
  read_previews(snapshot, view);
  read_running_effects(snapshot, view);

  for (size_t training = 0; training < kGmTrainings; ++training) {
    view.enabled[training] = view.trainings[training].row_enabled;
  }
  view.enabled[kGmRestAction] = snapshot.command_enabled[kRestFlag];
  view.enabled[kGmOutingAction] = snapshot.command_enabled[kOutingFlag];
  view.enabled[kGmPalOutingAction] = snapshot.command_enabled[kOutingFlag];
  view.enabled[kGmInfirmaryAction] = false;
  view.enabled[kGmRaceAction] = snapshot.command_enabled[kRaceFlag];
  return view;
}

}  // namespace velmor::engines
