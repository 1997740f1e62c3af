// The Grand Live evaluation: the policy tables built from master.mdb and the event files, checked
// against the engine data's models.refpack, and the policy network over the encoded turn. The
// Grand Live player only asks it and words its answers.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "core/value/dyn_value.h"
#include "engines/common/outcome.h"
#include "engines/pack/refpack.h"

namespace velmor::engines {

struct BrainSources {
  Path master_mdb;
  Path server_folder;
  Path engine_folder;
  // Serves <engine folder>/models.refpack, which never lies on disk, to refpack_file_read.
  PackReadHook pack_reader;
};

// The kind of the picked action.
enum class BrainKind : u8 {
  Training = 0,  // actions 0-4
  Rest = 1,
  Outing = 2,
  Infirmary = 3,
  Race = 4,    // 8 and 9
  Lesson = 5,  // 10-13
  Other = 6,   // 16-18
  Decline = 7,
  PalOuting = 8,
};

struct BrainRequest {
  std::vector<u64> excluded_actions;  // removed only while another action stays legal
  bool lesson_mode = false;
  bool training_masking = false;
};

struct BrainChoice {
  BrainKind kind = BrainKind::Other;
  i64 command_id = 0;  // the command the state offers for the picked action
  u64 action = 0;
  double forecast = 0;
  float probability = 0;
};

struct OptionForecast {
  i64 option = 0;
  double value = 0;
};

struct BrainEventChoice {
  std::vector<OptionForecast> forecasts;
  std::vector<i64> unread_preview_lines;
  i64 chosen = 0;
};

class GlBrain {
 public:
  virtual ~GlBrain() = default;

  virtual Outcome<BrainChoice> evaluate(const DynValue& state, const BrainRequest& request) = 0;
  virtual Outcome<BrainEventChoice> event_choice(const DynValue& state, const DynValue& event,
                                                 std::optional<i64> trained_command) = 0;
  // Empties the evaluation's memo, unless an evaluation failed while holding its lock.
  virtual void reset_caches() = 0;
};

// Policy arrays, when given, replace the pack's own.
Outcome<std::unique_ptr<GlBrain>> refpack_features(const BrainSources& sources,
                                                   std::optional<PackArrays> policy);

}  // namespace velmor::engines
