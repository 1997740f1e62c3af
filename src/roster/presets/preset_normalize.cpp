/*
 * Rewrites the old members of a preset object in place, then optionally puts the stop and spark
 * settings into a form that can be read directly. Plain members move first and the skill list
 * last, since only the skill list throws on a malformed value. The strict entry point lets that
 * error out, while the copy for playing swallows it and keeps what has moved already.
 */
#include "roster/presets/preset_normalize.h"

#include <algorithm>
#include <cmath>

#include "core/value/lenient.h"
#include "core/value/value.h"
#include "roster/skills/skill_names.h"

namespace velmor::roster {
namespace {

constexpr int kCareerYears = 3;
constexpr i64 kDefaultDiscardsInARow = 5;

// The old key goes even when the current one wins. A current member that is null counts as absent
// and is filled.
void move_member(DynObject& preset, std::string_view old_key, std::string_view key) {
  auto value = preset.remove(old_key);
  if (value && preset[key].is_null()) preset.set(key, std::move(*value));
}

void move_scenario(DynObject& preset) {
  // A "scenario" that does not read as an integer stays under its old key.
  if (try_int(preset["scenario"])) move_member(preset, "scenario", "scenario_id");
  if (const auto id = try_int(preset["scenario_id"])) preset.set("scenario_id", *id);
}

void move_tactics(DynObject& preset) {
  DynArray tactics;
  bool any = false;
  // One old key is enough to build the list: "race_tactic_2" = 3 alone gives [0, 3, 0]. The old
  // keys are removed even when "tactics" is already filled.
  for (int year = 1; year <= kCareerYears; ++year) {
    auto style = preset.remove(fmt::format("race_tactic_{}", year));
    any = any || style;
    // 0 leaves that year to the default style.
    tactics.push_back(style && style->truthy() ? std::move(*style) : DynValue(0));
  }
  if (any && !preset["tactics"].truthy()) preset.set("tactics", std::move(tactics));
}

// Skill name -> the number of the first tier that names it, counted from 1.
DynObject assignments_of_tiers(const DynValue& tiers) {
  if (!tiers.is_array()) throw value_error("learn_skill_list is not a list");
  DynObject assignments;
  i64 rank = 0;
  const auto assign = [&](const std::string& name) {
    if (!name.empty()) assignments.set_default(name, rank);
  };
  // Empty tiers take no number and a repeated name keeps its first one: [["A"], [], ["B", "A"]]
  // gives A 1 and B 2.
  for (const DynValue& tier : tiers.items()) {
    if (!tier.truthy()) continue;
    ++rank;
    if (!tier.is_array()) assign(skill_entry_name(tier));
    for (const DynValue& name : tier.items()) {
      if (name.is_array() || name.is_object()) {
        throw value_error("a learn_skill_list tier holds a list or an object");
      }
      assign(py_str_or_empty(name));
    }
  }
  return assignments;
}

void move_skill_list(DynObject& preset) {
  if (!preset["learn_skill_list"].truthy() || preset["skillAssignments"].truthy()) return;
  // The conversion comes before any change to the preset, so when it throws, the skill members are
  // still as they were.
  DynObject assignments = assignments_of_tiers(preset["learn_skill_list"]);
  // The names are collected before `assignments` is moved into the preset.
  DynArray names;
  for (const auto& [name, rank] : assignments) names.emplace_back(name);
  preset.set("skillAssignments", std::move(assignments));
  preset.set("selectedSkills", std::move(names));
  preset.remove("learn_skill_list");
}

void move_plain_members(DynObject& preset) {
  move_scenario(preset);
  move_member(preset, "specialTraining", "special_training");
  move_member(preset, "resetSkillEventWeightList", "reset_skill_event_weight_list");
  move_tactics(preset);
}

// Text is not taken for a switch, so "false" gives the fallback rather than counting as true.
bool switch_or(const DynValue& value, bool fallback) {
  return value.is_bool() || value.is_number() ? value.truthy() : fallback;
}

i64 spark_good_enough_of(const DynValue& value) {
  // Rounds halves away from zero, so 2.5 becomes 3.
  if (value.is_float()) return saturating_int(std::round(*value.as_number()));
  if (value.is_string()) return parse_plain_int(str_trim(value.text())).value_or(0);
  return quiet_int(value);
}

}  // namespace

DynValue preset_normalize(DynValue preset) {
  if (DynObject* members = preset.as_object()) {
    move_plain_members(*members);
    move_skill_list(*members);
  }
  return preset;
}

DynValue preset_normalized_copy(DynValue preset) {
  if (DynObject* members = preset.as_object()) {
    move_plain_members(*members);
    attempt([&] { move_skill_list(*members); });
  }
  return preset;
}

DynValue preset_stop_and_spark_keys(DynValue preset) {
  preset = preset_normalized_copy(std::move(preset));
  // Anything but an object is handed back here, as the steps below need members to work on.
  if (!preset.is_object()) return preset;
  preset.slot("stop_when").ensure_array();
  if (!json_value_as_int_loop(preset["discard_max_in_a_row"])) {
    preset.set("discard_max_in_a_row", kDefaultDiscardsInARow);
  }
  preset.set("spark_reroll", switch_value_on(preset["spark_reroll"]));
  preset.slot("spark_wants").ensure_array();
  preset.set("spark_reroll_keep_tp", switch_or(preset["spark_reroll_keep_tp"], true));
  // A negative value is raised to 0.
  preset.set("spark_good_enough",
             std::max<i64>(0, spark_good_enough_of(preset["spark_good_enough"])));
  return preset;
}

}  // namespace velmor::roster
