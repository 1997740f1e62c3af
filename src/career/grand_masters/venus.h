// The three goddesses of Grand Masters, as the reply's venus_data_set shows them. Trainings collect
// their fragments; eight fragments make a wisdom, which the trainee holds until she uses it.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "core/value/dyn_value.h"

namespace velmor::career {

// A goddess's id is also that of her wisdom, and stands for the colour of her fragments.
inline constexpr i64 kRedGoddess = 9040;
inline constexpr i64 kBlueGoddess = 9041;
inline constexpr i64 kYellowGoddess = 9042;

// "Darley Arabian (red)" and so on; any other id in decimal.
std::string goddess_name(i64 spirit_id);

// The reply's venus_data_set; null when that is no object.
const DynValue& venus_data_of(const DynValue& data);

// The wisdom that the trainee holds, or 0.
i64 held_wisdom_id(const DynValue& venus_data);

// Whether a wisdom that was used is still at work.
bool wisdom_effect_active(const DynValue& venus_data, i64 turn);

// The level of each of the three goddesses.
std::map<i64, i64> venus_levels(const DynValue& venus_data);

// The scenario's settings in the preset's scoring block. Neither fails; a switch is on unless set.
bool scoring_v2_flag(const DynValue& preset, std::string_view key);
double scoring_v2_number(const DynValue& preset, std::string_view key, double fallback);

}  // namespace velmor::career
