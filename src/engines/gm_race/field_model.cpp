/*
 * Looks up a race's field by programme id; an id the model does not list gives null, an empty
 * optional or the clamped entry count.
 */
#include "engines/gm_race/field_model.h"

#include <algorithm>

namespace velmor::engines {

// The pointer leads into the model's own map, so the model must outlive it.
const GmFieldProgram* gm_field_program(const GmFieldModel& model, i64 program_id) {
  const auto found = model.programs.find(program_id);
  return found == model.programs.end() ? nullptr : &found->second;
}

std::optional<i64> gm_field_fixed_runners(const GmFieldModel& model, i64 program_id) {
  const auto found = model.fixed_runners.find(program_id);
  if (found == model.fixed_runners.end()) return std::nullopt;
  return found->second;
}

i64 gm_field_runner_count(const GmFieldModel& model, i64 program_id, i64 entry_count) {
  if (const GmFieldProgram* row = gm_field_program(model, program_id)) return row->modal_runners;
  return std::clamp<i64>(entry_count, 2, 18);
}

}  // namespace velmor::engines
