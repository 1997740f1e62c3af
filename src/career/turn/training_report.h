// The log line that sets what a training promised beside what it gave.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::career {

// The five stats, the skill points and the energy.
using StatVector = std::array<i64, 7>;

struct TrainingLogRecord {
  std::string facility;
  std::vector<std::string> conditions;
  i64 turn = 0;
  StatVector shown = {};
  i64 failure_rate = 0;
  StatVector before = {};
};

// From the state before the command. Nothing when the command is no training.
std::optional<TrainingLogRecord> training_preview(const DynValue& state, i64 command_type,
                                                  i64 command_id);

std::string training_log_line(const TrainingLogRecord& training, const DynValue& state_after);

// "Speed", or the id in decimal when it is no facility's.
std::string facility_name_or_id(i64 command_id);

}  // namespace velmor::career
