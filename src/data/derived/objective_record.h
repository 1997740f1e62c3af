// One objective of a career route, with its kind, its deadline and a text for the dashboard.
#pragma once

#include <string>
#include <unordered_map>

#include "core/value/dyn_value.h"
#include "data/derived/career_programs.h"

namespace velmor::data {

class ObjectiveReader {
 public:
  explicit ObjectiveReader(const MasterTables& master);

  // Takes a row of single_mode_route_race.
  DynObject objective_from_row(SqliteRow row) const;

 private:
  DynObject goal_of(SqliteRow row, i64 turn) const;
  DynObject race_placement_condition(SqliteRow row, i64 turn) const;

  std::unordered_map<i64, std::string> turn_labels_;
  std::unordered_map<i64, CareerProgram> programs_;
};

}  // namespace velmor::data
