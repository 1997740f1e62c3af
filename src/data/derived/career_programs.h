// The race programs of a career, joined with their races and courses and laid out on the calendar.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/mdb/master_tables.h"

namespace velmor::data {

struct CareerProgram {
  std::string name;
  i64 program_id = 0;
  i64 base_program_id = 0;  // not 0 for one character's variant of another program
  i64 race_instance_id = 0;
  i64 race_permission = 0;  // 1 Junior, 2 Classic, 3 Classic and Senior, 4 Senior
  i64 month = 0;
  i64 half = 0;
  i64 need_fan_count = 0;
  i64 fan_set_id = 0;
  i64 reward_set_id = 0;
  i64 race_id = 0;
  i64 grade = 0;
  i64 ground = 0;
  i64 distance = 0;  // metres
  i64 race_track_id = 0;
};

// By ascending program id. What a join does not find is 0.
std::vector<CareerProgram> career_programs_read(const MasterTables& master);

// One program held on one turn. It must not outlive the list of programs.
struct ProgramOccurrence {
  const CareerProgram* program = nullptr;
  i64 year = 0;
  i64 turn = 0;
  i64 occurrence_id = 0;
  std::string date;
};

// An occurrence's id is its year times this, plus the program id.
inline constexpr i64 kOccurrenceIdsPerYear = 100'000;

std::vector<ProgramOccurrence> program_occurrences(std::span<const CareerProgram> programs);

// "G1", "G2", "G3", "OP" or "PRE-OP"; nothing for debuts, maiden races and other grades.
std::optional<std::string_view> race_grade_label(i64 grade);
// With the grade in decimal standing in for a missing label.
std::string race_grade_text(i64 grade);
// "Dirt" or "Turf".
std::string_view terrain_label(i64 ground);
// "Sprint", "Mile", "Medium" or "Long".
std::string_view race_distance_class(i64 metres);
std::optional<std::string_view> racecourse_name(i64 race_track_id);

}  // namespace velmor::data
