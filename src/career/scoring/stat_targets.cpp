/*
 * Works out what each stat should reach and which stat matters first. stat_targets_resolve takes
 * the user's targets or looks up a row by scenario, distance and running style, for which it calls
 * target_distance_pick and running_style_word. spark_target_floor_apply and stat_targets_scale
 * then work on such a list; scaling is the step that turns the dynamic values into plain doubles,
 * so raising to the floor has to come before it.
 */
#include "career/scoring/stat_targets.h"

#include <algorithm>
#include <array>

#include "core/ranges.h"
#include "core/value/floats.h"
#include "core/value/lookups.h"
#include "core/value/value.h"
#include "data/tables/scorer_data.h"
#include "data/tables/stat_target_rows.h"
#include "roster/presets/running_style.h"
#include "roster/profiles/distance_targets.h"

namespace velmor::career {
namespace {

// In the order of TargetDistance, whose values index this array. The names are also part of the
// aptitude keys and of the table lookup, so they can't be changed freely.
constexpr std::array<std::string_view, 4> kDistanceNames = {"short", "mile", "middle", "long"};

using PerDistance = std::array<i64, kDistanceNames.size()>;

// Upper bounds are inclusive: 1400 is Short, 1401 is Mile, and 2400 is still Middle.
TargetDistance distance_band(i64 metres) {
  if (metres <= 1400) return TargetDistance::Short;
  if (metres <= 1800) return TargetDistance::Mile;
  return metres <= 2400 ? TargetDistance::Middle : TargetDistance::Long;
}

// A preset lists a race by its program or by its race instance. 0 when we know neither.
i64 race_metres(const std::string& race, const data::ScorerData& tables) {
  if (const i64* metres = find_in(tables.program_distance, race)) return *metres;
  // The table is keyed by program, so an instance has to be found by scanning its values.
  for (const auto& [program, instance] : tables.program_race_instance) {
    if (instance == race) return value_or(tables.program_distance, program);
  }
  return 0;
}

// A tie goes to the longer distance.
std::optional<TargetDistance> most_scheduled_distance(const DynValue& preset,
                                                      const data::ScorerData& tables) {
  PerDistance races{};
  for (const DynValue& race : py_items(preset.get("extra_race_list"))) {
    const i64 metres = race_metres(py_str(race), tables);
    // A race of unknown length has no vote; one that is listed twice counts twice.
    if (metres > 0) ++races[static_cast<size_t>(distance_band(metres))];
  }
  // max_element returns the first of equal maxima, so searching from the back prefers the longer
  // distance. With counts {2, 0, 2, 0} it stops at the third, and the subtraction below turns that
  // into index 2, Middle.
  const auto most = std::max_element(races.rbegin(), races.rend());
  if (*most == 0) return std::nullopt;
  return static_cast<TargetDistance>(races.rend() - most - 1);
}

// A tie goes to the shorter distance.
TargetDistance best_suited_distance(const DynValue& chara_info) {
  TargetDistance best = TargetDistance::Middle;
  i64 best_grade = -1;
  for (size_t i = 0; i < kDistanceNames.size(); ++i) {
    const std::string key = fmt::format("proper_distance_{}", kDistanceNames[i]);
    const i64 grade = py_int_or_zero(py_dict_get(chara_info, key));
    // Strictly greater, so an equal later grade doesn't replace an earlier one. Four grades of 0
    // give Short, since the first already beats the starting -1.
    if (grade > best_grade) {
      best = static_cast<TargetDistance>(i);
      best_grade = grade;
    }
  }
  return best;
}

std::string_view running_style_word(const DynValue& chara_info, const DynValue& preset) {
  constexpr std::string_view kWords[] = {"front", "pace", "late", "end"};
  constexpr i64 kPace = 2;
  i64 style = py_int_or(py_dict_get(preset, "default_running_style"), kPace);
  // A style outside 1 to 4 becomes "pace" without being adapted to the trainee's aptitudes. Styles
  // count from 1, hence the -1 in each index.
  if (style < 1 || style > std::ssize(kWords)) return kWords[kPace - 1];
  style =
      roster::adapt_running_style_get(preset, style, roster::running_style_aptitudes(chara_info));
  return kWords[style - 1];
}

// Gives a shipped row the same dynamic form as the user's list, so that later steps can treat both
// alike.
DynArray table_targets_read(const DynArray& row) {
  DynArray targets;
  for (const DynValue& target : row) targets.push_back(py_float_text(py_float(target)));
  return targets;
}

bool has_custom_targets(const DynValue& config) {
  return py_dict_get(config, "stat_targets_mode") == "custom";
}

}  // namespace

TargetDistance target_distance_pick(const DynValue& chara_info, const DynValue& preset,
                                    const DynValue& config, const data::ScorerData& tables) {
  if (to_lower(py_str_or_empty(config.get("target_distance_mode"))) == "schedule") {
    if (const auto scheduled = most_scheduled_distance(preset, tables)) return *scheduled;
  }
  return best_suited_distance(chara_info);
}

std::vector<Stat> stat_priority_order(const DynValue& config, bool summer_camp) {
  const DynValue& all_year = py_dict_get(config, "stat_priority");
  // An empty summer list falls back to the one for the whole year.
  const DynValue& names = summer_camp ? py_or(config["summer_stat_priority"], all_year) : all_year;
  if (!names.truthy()) return {Stat::Speed, Stat::Stamina, Stat::Power, Stat::Wit, Stat::Guts};

  std::vector<Stat> order;
  for (const DynValue& name : py_items(names)) {
    for (const Stat stat : kAllStats) {
      // Unknown names are dropped. If none is known the order is empty, because the default above
      // stands in only for a missing or empty list.
      if (name.text() == roster::kTargetStatNames[stat_index(stat)]) order.push_back(stat);
    }
  }
  return order;
}

DynArray stat_targets_resolve(const data::ScorerData& tables, ScenarioKind scenario,
                              const DynValue& chara_info, const DynValue& preset,
                              const DynValue& config) {
  const DynValue& own_targets = py_dict_get(config, "stat_targets");
  // An empty list in custom mode falls through to the shipped targets. Outside that mode, the
  // user's list serves only when no row matches.
  if (has_custom_targets(config) && own_targets.truthy()) return py_list(own_targets);

  const std::string_view distance =
      kDistanceNames[static_cast<size_t>(target_distance_pick(chara_info, preset, config, tables))];
  const std::string_view style = running_style_word(chara_info, preset);
  const auto row =
      data::stat_target_row(tables.stat_targets, scenario_number(scenario), distance, style);
  if (row) return table_targets_read(*row);
  return own_targets.truthy() ? py_list(own_targets) : DynArray{1150, 750, 950, 700, 450};
}

DynArray spark_target_floor_apply(DynArray targets, const DynValue& config) {
  if (!py_get_flag(config, "spark_target_floor", false) || has_custom_targets(config)) {
    return targets;
  }
  const double breakpoint = py_get_float(config, "spark_breakpoint", 1100);
  const double primary_from = py_get_float(config, "spark_primary_threshold", 700);
  for (DynValue& target : targets) {
    const double value = py_comparand(target, ">=", "float");
    // With the default settings, 700 and 950 rise to 1100, while 450 is too low to count as a main
    // stat and 1150 is already above the breakpoint.
    if (value >= primary_from && value < breakpoint) target = py_float_text(breakpoint);
  }
  return targets;
}

std::vector<double> stat_targets_scale(const DynArray& targets, double fraction) {
  std::vector<double> scaled;
  for (const DynValue& target : targets) {
    // The floor of 1 keeps a zero target or fraction from yielding a target of 0, by which
    // progress could not be divided.
    scaled.push_back(std::max(py_mul_float(target, fraction), 1.0));
  }
  return scaled;
}

}  // namespace velmor::career
