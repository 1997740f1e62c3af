/*
 * Builds the plan object of a career start from a preset, the trainee's objective races and the
 * last start's values. Scheduled races are first thinned to those whose turn is free, then merged
 * with the objectives, and the ground type is counted over the merged list. Requested skill names
 * are resolved to ids through two name indexes over the catalogue, less the blacklisted ones.
 * Values from the last start are applied at the end and can replace computed ones, while races
 * dropped for a clash are reported in notes.
 */
#include "activities/independent_training/start/career_plan.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "activities/independent_training/start/race_entries.h"
#include "activities/independent_training/start/trainee_races.h"
#include "core/text/text.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "roster/skills/skill_names.h"

namespace velmor::activities {

namespace {

// A missing sort key ranks after every skill the catalogue knows.
std::array<i64, 4> missing_sort_key(i64 id) { return {99, 1, 999999, id}; }

double assignment_order(const DynValue& value) {
  if (value.is_bool()) return value.truthy() ? 1.0 : 0.0;
  return value.as_number().value_or(0.0);
}

std::vector<std::string> requested_names(const DynValue& preset) {
  std::vector<std::string> names;
  const DynValue& assignments = preset["skillAssignments"];
  // Non-empty assignments win over selectedSkills outright. They are sorted by number and, for
  // equal numbers, by name: B=2, A=2, C=1 gives C, A, B.
  if (assignments.is_object() && !assignments.members().empty()) {
    std::vector<std::pair<double, std::string>> ranked;
    for (const auto& entry : assignments.members()) {
      ranked.emplace_back(assignment_order(entry.value), entry.key);
    }
    std::sort(ranked.begin(), ranked.end());
    for (auto& [order, name] : ranked) names.push_back(std::move(name));
    return names;
  }
  if (preset["selectedSkills"].is_array()) {
    for (const DynValue& name : preset["selectedSkills"].items()) names.push_back(py_str(name));
  }
  return names;
}

std::string exact_key(std::string_view name) { return to_lower(str_trim(name)); }

struct NameIndexes {
  std::map<std::string, i64> exact;
  std::map<std::string, i64> loose;
};

NameIndexes name_indexes(const ItSkillChoices& catalog) {
  NameIndexes indexes;
  for (const auto& [id, name] : catalog.skills) {
    if (const std::string key = exact_key(name); !key.empty()) {
      const auto [kept, fresh] = indexes.exact.emplace(key, id);
      // When two skills share a name, the lower preference_key keeps it, and on equal keys the
      // earlier one stays. The loose index below decides by sort_key instead.
      if (!fresh && catalog.preference_key(id) < catalog.preference_key(kept->second)) {
        kept->second = id;
      }
    }
    if (const std::string key = roster::skill_name_key(name); !key.empty()) {
      const auto [kept, fresh] = indexes.loose.emplace(key, id);
      const auto rank = [&](i64 skill) {
        return catalog.sort_key(skill).value_or(missing_sort_key(skill));
      };
      if (!fresh && rank(id) < rank(kept->second)) kept->second = id;
    }
  }
  return indexes;
}

// Up to ten skills the preset asks for, none blacklisted, each once.
DynArray priority_skills(const DynValue& preset, const ItSkillChoices& catalog) {
  const NameIndexes indexes = name_indexes(catalog);
  roster::SkillNameSet blacklist;
  for (const DynValue& entry : PyItems(preset["learn_skill_blacklist"])) {
    if (!preset["learn_skill_blacklist"].is_array()) break;
    const std::string key = roster::skill_name_key_keep_double(py_str(entry));
    if (!key.empty()) blacklist.insert(key);
  }
  DynArray entries;
  std::vector<i64> taken;
  for (const std::string& name : requested_names(preset)) {
    // The cap counts accepted skills, so unknown, blacklisted and repeated names use up no place.
    if (entries.size() >= kPrioritySkillCap) break;
    if (roster::skill_name_in_set(name, blacklist)) continue;
    i64 id = 0;
    if (const auto exact = indexes.exact.find(exact_key(name)); exact != indexes.exact.end()) {
      id = exact->second;
    }
    if (id == 0) {
      const auto loose = indexes.loose.find(roster::skill_name_key(name));
      if (loose == indexes.loose.end()) continue;
      id = loose->second;
    }
    // Different spellings can lead to the same id, so repeats are caught by id and not by name.
    if (std::find(taken.begin(), taken.end(), id) != taken.end()) continue;
    const auto named = std::find_if(catalog.skills.begin(), catalog.skills.end(),
                                    [id](const auto& skill) { return skill.first == id; });
    // The requested name was tested above, but a loose match can land on a skill whose catalogue
    // name is spelled otherwise, so that name is tested too.
    if (roster::skill_name_in_set(named != catalog.skills.end() ? named->second : "", blacklist)) {
      continue;
    }
    taken.push_back(id);
    // The priority is the place in the result, not in the request: if the first of three names is
    // blacklisted, the other two get 1 and 2.
    entries.push_back(
        DynObject{{"priority", static_cast<i64>(entries.size() + 1)}, {"skill_id", id}});
  }
  return entries;
}

struct TurnEntry {
  i64 turn = 0;
  bool objective = false;
  DynValue program;
};

// The scheduled races that can run beside the objectives; a turn holds one race.
DynArray scheduled_that_fit(const DynArray& scheduled, const DynArray& objectives,
                            const data::RaceTables* races, std::vector<std::string>& notes) {
  static const data::RaceTables no_races;
  const data::RaceTables& table = races ? *races : no_races;
  std::vector<TurnEntry> turns;
  const auto entry_at = [&turns](i64 turn) {
    return std::find_if(turns.begin(), turns.end(),
                        [turn](const TurnEntry& entry) { return entry.turn == turn; });
  };
  // Objectives claim their turns before any scheduled race is looked at, which is what makes them
  // win. Of two objectives on one turn, the later one holds it.
  for (const DynValue& row : objectives) {
    const i64 turn = it_race_turn(table, row);
    if (turn == 0) continue;
    if (auto entry = entry_at(turn); entry != turns.end()) {
      *entry = {turn, true, row["program_id"]};
    } else {
      turns.push_back({turn, true, row["program_id"]});
    }
  }
  DynArray stayed;
  for (const DynValue& row : scheduled) {
    const i64 turn = it_race_turn(table, row);
    const auto entry = turn == 0 ? turns.end() : entry_at(turn);
    // A race with turn 0 stays without claiming a turn, so it can't clash. A race on a free turn
    // claims it, and later scheduled races for that turn lose.
    if (turn == 0 || entry == turns.end()) {
      if (turn != 0) turns.push_back({turn, false, row["program_id"]});
      stayed.push_back(row);
      continue;
    }
    const auto mine = optional_int(row["program_id"]);
    const auto theirs = optional_int(entry->program);
    // The same program on the same turn is no clash and gets no note; the copy already holding the
    // turn stands for both.
    if (mine && theirs && *mine == *theirs) continue;
    const std::string other = race_label(races, &entry->program);
    notes.push_back(fmt::format(
        "{} (year {}) can't run: turn {} is already {}", race_label(races, &row["program_id"]),
        row.contains("year") ? py_str(row["year"]) : "None", turn,
        entry->objective
            ? fmt::format("the trainee's objective race {}, which is compulsory.", other)
            : fmt::format("taken by {} in your schedule.", other)));
  }
  return stayed;
}

DynArray race_list(const DynArray& scheduled, const DynArray& objectives) {
  DynArray list;
  std::vector<std::pair<i64, i64>> listed;
  const auto add = [&](const DynValue& row) {
    const DynValue& year_value = row["year"];
    const i64 year = year_value.truthy() ? try_int(year_value).value_or(0) : 0;
    if (!row["program_id"].truthy()) return;
    const auto program = try_int(row["program_id"]);
    if (!program || *program == 0) return;
    // Duplicates are judged by year and program together: (1, 100) and (2, 100) both stay, a
    // second (1, 100) is dropped. A missing or unreadable year counts as 0.
    if (std::find(listed.begin(), listed.end(), std::pair{year, *program}) != listed.end()) return;
    listed.emplace_back(year, *program);
    list.push_back(race_entry_new(year, *program));
  };
  for (const DynValue& row : scheduled) add(row);
  for (const DynValue& row : objectives) add(row);
  return list;
}

std::optional<i64> whole_focus(const DynValue& value) {
  if (value.is_bool()) return value.truthy() ? std::optional<i64>(1) : std::nullopt;
  if (value.is_int()) return value.as_int();
  // Only whole floats count: 2.0 gives 2, 2.5 gives nothing. The range tests must come before the
  // cast, because casting a double outside the i64 range is undefined.
  if (value.is_float()) {
    const double number = *value.as_number();
    if (!std::isfinite(number) || std::trunc(number) != number) return std::nullopt;
    // Saturates at the 64-bit limits.
    if (number >= 9.2233720368547758e18) return std::numeric_limits<i64>::max();
    if (number <= -9.2233720368547758e18) return std::numeric_limits<i64>::min();
    return static_cast<i64>(number);
  }
  return std::nullopt;
}

bool known_focus(std::optional<i64> focus) { return focus && *focus >= 1 && *focus <= 3; }

}  // namespace

// Rows whose program is not in the tables don't count. Dirt has to be strictly ahead: 3 turf to 3
// dirt gives 1, 2 to 3 gives 2, and no known race at all gives 1.
i64 it_plan_ground_type(const DynArray& rows, const data::RaceTables* races) {
  if (!races) return 1;
  i64 turf = 0;
  i64 dirt = 0;
  for (const DynValue& row : rows) {
    if (!row.is_object()) continue;
    const auto program = try_int(row["program_id"]);
    if (!program) continue;
    const auto found = races->programs.find(*program);
    if (found == races->programs.end()) continue;
    if (found->second.ground == 1) ++turf;
    if (found->second.ground == 2) ++dirt;
  }
  return dirt > turf ? 2 : 1;
}

ItCareerPlan it_career_plan(const DynValue& preset, const data::RaceTables* races,
                            const ItSkillChoices* catalog, const DynValue& last_start_info,
                            const DynArray& objective_races, std::vector<std::string>& notes) {
  ItCareerPlan result;
  DynValue plan = DynObject{{"training_policy_ground_type", 1},
                            {"training_policy_param_rate_set_id", 1},
                            {"priority_skill_array", DynArray{}},
                            {"race_array", DynArray{}}};
  const DynArray scheduled = extra_race_entries(preset, races);
  // Judged on the preset's own entries before clashes are removed; objective races alone leave it
  // at "none".
  result.race_source = scheduled.empty() ? "none" : "velmor";
  DynArray skills;
  if (catalog && preset.is_object()) skills = priority_skills(preset, *catalog);
  result.skill_source = skills.empty() ? "none" : "velmor";

  DynArray races_sent =
      race_list(scheduled_that_fit(scheduled, objective_races, races, notes), objective_races);
  // The ground type must be read before the next line moves the list away.
  plan.set("training_policy_ground_type", it_plan_ground_type(races_sent, races));
  plan.set("race_array", std::move(races_sent));
  plan.set("priority_skill_array", std::move(skills));

  const DynValue& last = last_start_info.is_object() ? last_start_info : DynValue::null();
  const auto focus = preset.is_object() ? whole_focus(preset["auto_training_focus"]) : std::nullopt;
  const bool explicit_focus = preset.is_object() && preset["_focus_is_explicit"].truthy();
  const DynValue& last_focus = last["training_policy_param_rate_set_id"];
  // An explicit focus of 1 to 3 wins, then the last start's value, then the preset's focus;
  // otherwise the 1 set above remains. With a preset focus of 3 and a last value of 2, the plan
  // gets 3 if the focus is explicit and 2 if not.
  if (explicit_focus && known_focus(focus)) {
    plan.set("training_policy_param_rate_set_id", *focus);
  } else if (last_focus.truthy()) {
    plan.set("training_policy_param_rate_set_id", last_focus);
  } else if (known_focus(focus)) {
    plan.set("training_policy_param_rate_set_id", *focus);
  }
  // A ground type from the last start overrides the one counted from the races, which stands only
  // when the last start gives none.
  if (last["training_policy_ground_type"].truthy()) {
    plan.set("training_policy_ground_type", last["training_policy_ground_type"]);
  }
  result.plan = std::move(plan);
  return result;
}

}  // namespace velmor::activities
