/*
 * Looks at a decided command a second time and, in two narrow cases, proposes another from the
 * open ones. One rule swaps a training for the infirmary, the other swaps a rest or a weak
 * training for a rich but risky one. The two share no state and depend on nothing but their
 * arguments. An empty answer means that the decision stands.
 */
#include "career/grand_masters/command_overrides.h"

#include <algorithm>
#include <tuple>

#include "career/state/career_calendar.h"
#include "career/state/commands.h"
#include "career/state/conditions.h"
#include "career/state/reply_readers.h"
#include "core/ranges.h"
#include "core/value/lenient.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

// The id must also belong to a stat, since later steps rely on having one for each training.
bool is_training(const DynValue& command) {
  return int_field_lenient(command, "command_type") == kTrainingCommandType &&
         training_stat(int_field_lenient(command, "command_id"));
}

// A cap of 0 means that it was not given, and the default cap is tried. If both are 0, Speed
// counts as not capped.
bool speed_is_capped(const DynValue& chara_info) {
  i64 cap = int_field_lenient(chara_info, "max_speed");
  if (cap == 0) cap = int_field_lenient(chara_info, "default_max_speed");
  return cap > 0 && int_field_lenient(chara_info, "speed") >= cap;
}

struct Tile {
  const DynValue* command = nullptr;
  i64 id = 0;
  i64 gain = 0;  // of all five stats
  i64 failure_rate = 0;
};

// Only rows that target a stat add to the gain, so other effects of the command do not make a tile
// look richer.
Tile tile_of(const DynValue& command) {
  Tile tile{&command, int_field_lenient(command, "command_id"), 0,
            int_field_lenient(command, "failure_rate")};
  for (const DynValue& row : command["params_inc_dec_info_array"].items()) {
    if (stat_of_target(int_field_lenient(row, "target_type"))) {
      tile.gain = saturating_add(tile.gain, int_field_lenient(row, "value"));
    }
  }
  return tile;
}

// The highest gain; then the lower risk; then the lower id.
std::optional<Tile> richest_training(const DynArray& open) {
  std::optional<Tile> best;
  for (const DynValue& command : open) {
    if (!is_training(command)) continue;
    const Tile tile = tile_of(command);
    // The two gains stand on opposite sides to the other fields, because a higher gain but a lower
    // risk and id should win. At equal gains of 40, a tile with 5% risk replaces one with 10%.
    if (!best || std::tie(best->gain, tile.failure_rate, tile.id) <
                     std::tie(tile.gain, best->failure_rate, best->id)) {
      best = tile;
    }
  }
  return best;
}

// Both ends belong to the risky range: 20% and 40% qualify, 19% and 41% do not.
constexpr i64 kRiskyFrom = 20;
constexpr i64 kRiskyUpTo = 40;

// What would be given up for the risky training, in words; nothing when it is too good for that.
std::optional<std::string> poor_alternative(const Tile& decided, const Tile& risky) {
  constexpr double kPoorShare = 0.6;
  if (is_one_of(decided.id, kCampOutingCommandId, kRestCommandId)) return "rest";
  if (!training_stat(decided.id) || decided.failure_rate >= kRiskyFrom ||
      static_cast<double>(decided.gain) > kPoorShare * static_cast<double>(risky.gain)) {
    return std::nullopt;
  }
  return fmt::format("the safer tile {} (gain {}, failure {}%)", decided.id, decided.gain,
                     decided.failure_rate);
}

}  // namespace

std::optional<ReasonedCommand> slow_metabolism_override(const DynValue& decided,
                                                        const DynArray& open,
                                                        const DynValue& chara_info) {
  const DynArray& effects = chara_info["chara_effect_id_array"].items();
  // Effects are compared as integers, each list entry being converted first.
  const bool is_slow =
      std::ranges::find(effects, kSlowMetabolism, json_value_as_int_decide) != effects.end();
  // The swap is pointless unless a training was chosen and Speed can still rise, and finale turns
  // are left as decided.
  if (!is_slow || !is_training(decided) || is_finale_turn(int_field_lenient(chara_info, "turn")) ||
      speed_is_capped(chara_info)) {
    return std::nullopt;
  }
  // The infirmary must be among the open commands and have the matching type as well as the id;
  // otherwise the training stays.
  const DynValue* infirmary = command_by_id_in(open, kInfirmaryCommandId);
  if (!infirmary || int_field_lenient(*infirmary, "command_type") != kInfirmaryCommandType)
    return std::nullopt;
  return ReasonedCommand{
      *infirmary, fmt::format("Infirmary - Slow Metabolism stops Speed from rising in training "
                              "(instead of training {})",
                              int_field_lenient(decided, "command_id"))};
}

std::optional<ReasonedCommand> risky_capture_override(const DynValue& decided, const DynArray& open,
                                                      const DynValue& preset) {
  if (!preset["_capture_risky"].truthy()) return std::nullopt;
  // Only the richest training is tested against the risk range. If it falls outside, the next best
  // is not tried.
  const std::optional<Tile> best = richest_training(open);
  if (!best || best->gain <= 0 || best->failure_rate < kRiskyFrom ||
      best->failure_rate > kRiskyUpTo) {
    return std::nullopt;
  }
  // When the decision is already this risky tile, its failure rate of 20% or more makes the
  // alternative empty, so it never replaces itself.
  const auto alternative = poor_alternative(tile_of(decided), *best);
  if (!alternative) return std::nullopt;
  // The stat can be read here without a test, because the search admits only trainings that have
  // one.
  return ReasonedCommand{
      *best->command,
      fmt::format("risky capture career: {} training {} (gain {}, shown failure {}%) instead of {}",
                  facility_name(*training_stat(best->id)), best->id, best->gain, best->failure_rate,
                  *alternative)};
}

}  // namespace velmor::career
