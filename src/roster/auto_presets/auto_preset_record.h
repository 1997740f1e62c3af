// The preset that the program writes by itself for one trainee, scenario and distance.
#pragma once

#include <string_view>

#include "core/value/dyn_value.h"

namespace velmor::roster {

struct AutoPresetArgs {
  const DynValue& trainee;
  const DynValue& deck;
  // Each with "instance_id" and "card_id".
  const DynArray& veterans;
  i64 running_style;
  i64 scenario;
  std::string_view distance;
  // {"speed", "stamina", "power", "guts", "wiz"}; when all are positive they replace the table's.
  DynValue stat_targets{};
};

// `stat_target_table` is ScorerData::stat_targets.
DynValue auto_preset_generate(const AutoPresetArgs& args, const DynValue& stat_target_table);

// The best graded style, the one nearer the front among equals; pace when no grade is known.
i64 auto_running_style(const DynValue& style_aptitudes);

}  // namespace velmor::roster
