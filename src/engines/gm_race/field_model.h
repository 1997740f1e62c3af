// How many runners a Grand Masters race has: the fitted field of each programme, the races that
// always run with a set count, and the absent runners that lower graded races may have.
#pragma once

#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engines/common/outcome.h"
#include "platform/types.h"

namespace velmor::engines {

struct GmFieldProgram {
  i64 id = 0;
  i64 grade_rate_id = 0;
  i64 instance_npc_group_id = 0;
  i64 distance = 0;
  i64 ground = 0;
  i64 grade = 0;
  i64 modal_runners = 18;
  i64 entry_num = 18;  // the full gate
};

struct GmFieldModel {
  std::unordered_map<i64, GmFieldProgram> programs;
  std::unordered_map<i64, i64> fixed_runners;
  std::vector<std::pair<i64, double>> missing_mobs;  // (absent runners, weight), in order
  std::vector<i64> missing_mobs_grades;
};

// The field model's JSON document, as the fitting program writes it.
Outcome<GmFieldModel> gm_field_model_load(std::string_view text);

const GmFieldProgram* gm_field_program(const GmFieldModel& model, i64 program_id);
std::optional<i64> gm_field_fixed_runners(const GmFieldModel& model, i64 program_id);
// The listed programme's usual field, else the entry count held to 2..18.
i64 gm_field_runner_count(const GmFieldModel& model, i64 program_id, i64 entry_count);

}  // namespace velmor::engines
