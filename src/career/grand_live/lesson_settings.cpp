/*
 * Reads the lesson block of a preset into one plain settings record, field by field. Each field
 * passes through a small reader for flags, numbers or the order list, and an unreadable field
 * falls back on its own without spoiling the others. The kind names are matched by place with
 * `LessonKind`, so both lists must keep the same order. The switched-off kinds have to be read
 * before the energy switch, which depends on them.
 */
#include "career/grand_live/lesson_settings.h"

#include <algorithm>

#include "career/grand_live/song_tier_table.h"
#include "core/ranges.h"
#include "core/value/value.h"
#include "roster/presets/training_engine.h"

namespace velmor::career {
namespace {

constexpr PerLessonKind<std::string_view> kKindNames = {"energy", "value", "hints"};
constexpr i64 kFullEnergy = 100;

// On unless it plainly says otherwise.
bool setting_flag(const DynValue& value) {
  // An absent setting is null and counts as on. Text is compared without outer blanks and case, so
  // " No " is off while "maybe" is on.
  if (!value.is_string()) return value.is_null() || value.truthy();
  return !is_one_of(to_lower(py_strip(value.text())), "", "0", "no", "off", "false");
}

// Going through a float lets "48.9" read as 48; a failed conversion gives nothing instead of an
// error.
std::optional<i64> int_via_float(const DynValue& value) {
  return attempt([&] { return py_int_to_i64(py_int_from_float(py_float(value))); });
}

// A switch where a number belongs is no number.
std::optional<i64> number_setting(const DynValue& value) {
  return value.is_bool() ? std::nullopt : int_via_float(value);
}

i64 positive_or(std::optional<i64> number, i64 fallback) {
  return number.value_or(0) > 0 ? *number : fallback;
}

// All three names must be there, or the whole list is dropped. For hints, energy, value the result
// is {kGreatValue, kLow, kHigh}, since it is stored by kind and not by place. A foreign name still
// takes up a place.
std::optional<PerLessonKind<int>> lesson_order_read(const DynValue& list) {
  std::vector<std::string_view> names;
  for (const DynValue& item : list.items()) {
    if (item.is_string()) names.push_back(item.text());
  }
  PerLessonKind<int> classes{};
  for (size_t kind = 0; kind < classes.size(); ++kind) {
    const auto position = std::ranges::find(names, kKindNames[kind]) - names.begin();
    if (position == std::ssize(names)) return std::nullopt;
    classes[kind] = position == 0   ? priority::kHigh
                    : position == 1 ? priority::kGreatValue
                                    : priority::kLow;
  }
  return classes;
}

}  // namespace

LessonSettings grand_live_config_read(const DynValue& preset) {
  const DynValue& block = preset["grand_live_config"];
  LessonSettings settings;
  settings.career_song_target =
      positive_or(number_setting(block["career_song_target"]), kDefaultSongTarget);
  settings.reserve_song_tokens = setting_flag(block["reserve_song_tokens"]);
  settings.hints_last = setting_flag(block["hints_last"]);
  // A readable threshold is clamped, so 0 stays 0 and 150 becomes 100. Only an unreadable one
  // turns to `rest_threshold`, which in turn must be above zero to replace the default of 48.
  if (const auto threshold = number_setting(block["energy_square_threshold"])) {
    settings.energy_square_threshold = std::clamp<i64>(*threshold, 0, kFullEnergy);
  } else {
    settings.energy_square_threshold =
        positive_or(int_via_float(preset["rest_threshold"]), settings.energy_square_threshold);
  }
  for (const auto& [key, grade] : block["song_choices"].members()) {
    const auto live_id = parse_plain_int(key);
    if (live_id && grade.is_string()) settings.song_choices[*live_id] = grade.text();
  }
  settings.order = lesson_order_read(block["lesson_order"]);
  for (size_t kind = 0; kind < kKindNames.size(); ++kind) {
    settings.off[kind] = contains(block["lesson_off"].items(), DynValue(kKindNames[kind]));
  }
  settings.energy_squares =
      setting_flag(block["energy_squares"]) && !settings.is_off(LessonKind::Energy);
  settings.eclipse = preset.is_object() && roster::training_engine_matches(preset);
  return settings;
}

}  // namespace velmor::career
