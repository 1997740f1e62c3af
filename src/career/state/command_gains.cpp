#include "career/state/command_gains.h"

#include "career/state/stats.h"
#include "core/ranges.h"
#include "core/text/numbers.h"
#include "core/value/lenient.h"

namespace velmor::career {
namespace {

// Some replies give the skill points this target_type.
constexpr i64 kOtherSkillPointTarget = 6;

double number_of(const DynValue& value) { return value.as_number().value_or(0); }

}  // namespace

double command_gain_value(const DynValue& command, double weight) {
  double total = 0;
  for (const DynValue& row : command["params_inc_dec_info_array"].items()) {
    const i64 target = json_number_as_int(row["target_type"]);
    if (stat_of_target(target)) {
      total += number_of(row["value"]);
    } else if (weight > 0 && is_one_of(target, kOtherSkillPointTarget, kSkillPointTarget)) {
      total += number_of(row["value"]) * weight;
    }
  }
  if (total != 0) return total;

  // A command without such rows may carry its gains as members of its own.
  for (const std::string_view stat : kStatKeys) total += number_of(command[stat]);
  const double points = command["lp"].as_number().value_or(number_of(command["skill_point"]));
  return weight > 0 ? total + points * weight : total;
}

i64 command_stat_gain(const DynValue& command) {
  return saturating_int(command_gain_value(command, 0));
}

}  // namespace velmor::career
