/*
 * Reads the goddess part of a reply and the scenario's settings in a preset. Callers fetch the
 * scenario's object once with venus_data_of and pass it to the other readers. Where a list has no
 * matching entry, the answer is 0, false or level 0.
 */
#include "career/grand_masters/venus.h"

#include <algorithm>
#include <cmath>

#include "core/value/value.h"
#include "roster/presets/training_engine.h"

namespace velmor::career {

std::string goddess_name(i64 spirit_id) {
  switch (spirit_id) {
    case kRedGoddess: return "Darley Arabian (red)";
    case kBlueGoddess: return "Godolphin Barb (blue)";
    case kYellowGoddess: return "Byerley Turk (yellow)";
    default: return std::to_string(spirit_id);
  }
}

const DynValue& venus_data_of(const DynValue& data) {
  const DynValue& venus_data = data["venus_data_set"];
  return venus_data.is_object() ? venus_data : DynValue::null();
}

i64 held_wisdom_id(const DynValue& venus_data) {
  // The same array also lists the fragments, in slots 1 to 8, so it is the slot number that tells
  // a wisdom from them.
  constexpr i64 kWisdomSlot = 15;
  for (const DynValue& slot : py_items(venus_data.get("spirit_info_array"))) {
    if (py_int_or_zero(py_dict_get(slot, "spirit_num")) == kWisdomSlot) {
      return py_int_or_zero(slot["spirit_id"]);
    }
  }
  return 0;
}

bool wisdom_effect_active(const DynValue& venus_data, i64 turn) {
  const PyItems effects = py_items(venus_data.get("venus_spirit_active_effect_info_array"));
  return std::ranges::any_of(effects, [&](const DynValue& effect) {
    // Both ends count: an effect that begins and ends on turn 30 is active on turn 30 alone.
    return py_int_or_zero(py_dict_get(effect, "begin_turn")) <= turn &&
           turn <= py_int_or_zero(effect["end_turn"]);
  });
}

std::map<i64, i64> venus_levels(const DynValue& venus_data) {
  // Starts with the three goddesses at 0, so each has an entry even if the reply leaves her out.
  // Other ids are ignored.
  std::map<i64, i64> levels = {{kRedGoddess, 0}, {kBlueGoddess, 0}, {kYellowGoddess, 0}};
  for (const DynValue& goddess : py_items(venus_data.get("venus_chara_info_array"))) {
    const auto known = levels.find(py_int_or_zero(py_dict_get(goddess, "chara_id")));
    if (known != levels.end()) known->second = py_int_or_zero(goddess["venus_level"]);
  }
  return levels;
}

bool scoring_v2_flag(const DynValue& preset, std::string_view key) {
  const DynValue& value = preset[roster::kScoringBlock][key];
  return value.is_null() || value.truthy();
}

double scoring_v2_number(const DynValue& preset, std::string_view key, double fallback) {
  const DynValue& value = preset[roster::kScoringBlock][key];
  if (value.is_null()) return fallback;
  // A value that is set but false counts as 0 and not as the fallback, so a weight can be switched
  // off. Text that is no number, and infinity or NaN, give the fallback.
  const double number = value.truthy() ? try_float(value).value_or(fallback) : 0;
  return std::isfinite(number) ? number : fallback;
}

}  // namespace velmor::career
