/*
 * Builds the race map and the public race list from the career programs, the saddle table and the
 * files of the previous build. race_map_build expands the programs into occurrences, filters and
 * sorts a copy of them for the list, and then puts the sections together. Earlier ids come in by
 * two ways: as legacy_ids on a public record and as extra keys in meta. Current ids take
 * precedence, so the order in which meta is filled matters.
 */
#include "data/derived/race_map.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "core/ranges.h"
#include "core/value/value.h"
#include "data/derived/labels.h"
#include "data/derived/master_rows.h"

namespace velmor::data {
namespace {

constexpr CodeLabel kSaddleGrades[] = {{1, "G3"}, {2, "G2"}, {3, "G1"}};

using Occurrences = std::vector<ProgramOccurrence>;
// (program id, turn) -> the ids that earlier race maps gave that race.
using LegacyIds = std::map<std::pair<i64, i64>, std::set<i64>>;

// A whole number, also as a float or a text; 0 for anything else.
i64 json_int_lenient(const DynValue& value) {
  if (value.is_string()) return parse_plain_int(str_trim(value.text())).value_or(0);
  if (const auto whole = value.as_int()) return *whole;
  const auto number = value.as_number();
  // 7.0 gives 7, while 7.5 gives 0. NaN is unequal to itself and so gives 0 as well.
  return number && *number == std::trunc(*number) ? saturating_int(*number) : 0;
}

DynValue race_meta_entry(const ProgramOccurrence& race) {
  return DynObject{{"program_id", race.program->program_id},
                   {"race_instance_id", race.program->race_instance_id},
                   {"turn", race.turn},
                   {"name", race.program->name}};
}

// Turns the old meta section round, from id -> race to race -> ids. The set drops repeats and
// hands the ids out in ascending order.
LegacyIds legacy_race_ids(const DynValue& previous_meta) {
  LegacyIds legacy;
  for (const auto& [key, entry] : previous_meta.members()) {
    const i64 id = json_int_lenient(key);
    const i64 program_id = json_int_lenient(entry["program_id"]);
    const i64 turn = json_int_lenient(entry["turn"]);
    // The lenient reader gives 0 for what it can't read, so this also passes over entries with a
    // broken key, program or turn. An id that equals its program id doesn't count as a legacy id.
    if (id != 0 && id < kOccurrenceIdsPerYear && id != program_id && program_id != 0 && turn != 0) {
      legacy[{program_id, turn}].insert(id);
    }
  }
  return legacy;
}

bool is_listed(const CareerProgram& program) {
  return program.base_program_id == 0 && race_grade_label(program.grade) &&
         !contains(program.name, "Make Debut") && !contains(program.name, "Maiden Race");
}

// The list follows the dates as they are shown, where any half but the first reads "Late".
i64 shown_turn(const ProgramOccurrence& race) {
  const CareerProgram& program = *race.program;
  if (program.month < 1 || program.month > 12 || program.half == 1) return race.turn;
  // Moves every half but the first to the place of half 2. Half 2 keeps its turn, and half 3 at
  // turn 25 sorts as turn 24, next to the races whose date reads the same.
  return race.turn - program.half + 2;
}

// Takes its argument by value, so the caller's full list keeps the unlisted races that the meta
// section needs.
Occurrences listed_races(Occurrences races) {
  std::erase_if(races, [](const ProgramOccurrence& race) { return !is_listed(*race.program); });
  std::ranges::stable_sort(races, {}, [](const ProgramOccurrence& race) {
    return std::tuple(shown_turn(race), race_grade_label(race.program->grade),
                      std::string_view(race.program->name), race.occurrence_id);
  });
  return races;
}

DynValue public_race_record(const ProgramOccurrence& race, const LegacyIds& legacy) {
  const CareerProgram& program = *race.program;
  DynObject record{{"id", race.occurrence_id},
                   {"program_id", program.program_id},
                   {"turn", race.turn},
                   {"name", program.name},
                   {"date", race.date},
                   {"type", race_grade_text(program.grade)},
                   {"terrain", terrain_label(program.ground)},
                   {"distance", race_distance_class(program.distance)},
                   {"venue", racecourse_name(program.race_track_id).value_or("")}};
  // The field is absent, not empty, for a race without earlier ids.
  if (const auto* ids = find_in(legacy, std::pair(program.program_id, race.turn))) {
    record.set("legacy_ids", DynArray(ids->begin(), ids->end()));
  }
  return record;
}

// The ids under which the previous public list showed a race of the same name and date.
DynObject previous_list_aliases(const Occurrences& listed, const DynValue& previous_list) {
  std::map<std::pair<std::string, std::string>, const ProgramOccurrence*> by_name_and_date;
  for (const ProgramOccurrence& race : listed) {
    // try_emplace keeps the first race of a name and date, so in a tie the one that stands first
    // in the list takes the old id. The pointers lead into listed, which must outlive the map.
    by_name_and_date.try_emplace({race.program->name, race.date}, &race);
  }
  DynObject aliases;
  for (const DynValue& entry : previous_list["races"].items()) {
    const i64 id = json_int_lenient(entry["id"]);
    const ProgramOccurrence* race =
        value_or(by_name_and_date, std::pair(entry["name"].text(), entry["date"].text()));
    // An old id with no match in the current list gets no alias, nor does one that is just the
    // program id.
    if (race && id != 0 && id != race->program->program_id) {
      aliases.set(std::to_string(id), race_meta_entry(*race));
    }
  }
  return aliases;
}

DynObject meta_section(const Occurrences& all, const Occurrences& listed,
                       const DynObject& current_programs, const RaceFiles& previous) {
  DynObject meta;
  for (const ProgramOccurrence& race : all) {
    meta.set(std::to_string(race.occurrence_id), race_meta_entry(race));
  }
  // set_default leaves a key that is already there alone, so an old id can't hide a current
  // occurrence. An alias found by name and date outranks the old meta entry of the same id.
  for (const auto& [id, entry] : previous_list_aliases(listed, previous.public_races)) {
    meta.set_default(id, entry);
  }
  for (const auto& [id, entry] : previous.race_map["meta"].members()) {
    // Old entries are carried on from build to build, but only while their program still exists;
    // otherwise the id would lead to a program that the program section lacks.
    if (current_programs.contains(std::to_string(json_int_lenient(entry["program_id"])))) {
      meta.set_default(id, entry);
    }
  }
  return meta;
}

DynObject program_section(std::span<const CareerProgram> programs) {
  DynObject section;
  for (const CareerProgram& program : programs) {
    section.set(std::to_string(program.program_id),
                DynObject{{"race_instance_id", program.race_instance_id},
                          {"month", program.month},
                          {"half", program.half},
                          {"name", program.name},
                          {"ground", program.ground},
                          {"distance", program.distance},
                          {"need_fan_count", program.need_fan_count}});
  }
  return section;
}

DynObject instance_section(std::span<const CareerProgram> programs) {
  DynObject section;
  for (const CareerProgram& program : programs) {
    // Programs that share a race instance gather under one key: programs 11 and 12 of instance 700
    // give "700": [11, 12].
    section.set_default(std::to_string(program.race_instance_id), DynArray{})
        .push(program.program_id);
  }
  return section;
}

DynObject saddle_section(const MasterTables& master) {
  DynObject section;
  for (const SqliteRow row : master_rows(master, "single_mode_wins_saddle")) {
    if (const auto grade = label_of(kSaddleGrades, sqlite_row_int(row, "win_saddle_type"))) {
      section.set(std::to_string(sqlite_row_int(row, "id")), DynObject{{"grade", *grade}});
    }
  }
  return section;
}

}  // namespace

RaceFiles race_map_build(const MasterTables& master, std::span<const CareerProgram> programs,
                         const RaceFiles& previous) {
  const Occurrences all = program_occurrences(programs);
  const Occurrences listed = listed_races(all);
  const LegacyIds legacy = legacy_race_ids(previous.race_map["meta"]);
  DynArray races;
  for (const ProgramOccurrence& race : listed) races.push_back(public_race_record(race, legacy));

  const DynObject program = program_section(programs);
  return {.race_map = DynObject{{"meta", meta_section(all, listed, program, previous)},
                                {"program", program},
                                {"instance", instance_section(programs)},
                                {"saddle", saddle_section(master)}},
          .public_races = DynObject{{"races", std::move(races)}}};
}

}  // namespace velmor::data
