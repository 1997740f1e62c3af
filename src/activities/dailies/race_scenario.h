// The race replay that the game hands out when a Daily Race or a Legend Race starts, read back
// into the per-horse result list that the game expects when the race is reported. The layout is
// read strictly: a blob of any other shape is refused, never guessed at.
#pragma once

#include "core/value/dyn_value.h"
#include "platform/error.h"

namespace velmor::activities {

enum class ScenarioFault {
  kLayout,  // the blob is not in the one layout this program reads
  kInput,   // the value, its Base64 or gzip wrapping, a horse or a time cannot be used
};

class RaceScenarioError : public Error {
 public:
  RaceScenarioError(ScenarioFault fault, std::string message);
  ScenarioFault fault() const noexcept { return fault_; }

 private:
  ScenarioFault fault_;
};

// One object per result record of the blob, in record order, with the keys viewer_id,
// finish_order, finish_time, finish_time_raw and bashin_diff_from_behind. `horses` is the race's
// race_horse_data_array. Throws RaceScenarioError.
DynArray race_scenario_decode(const DynValue& scenario, const DynArray& horses);

// The concatenated output of the gzip members of `packed`, which zero bytes may separate and
// follow. Throws RaceScenarioError of the Input kind.
std::string gzip_members_unpack(std::string_view packed);

// Cut toward zero and held to the signed 64-bit range; NaN and the infinities throw.
i64 float_to_int_clamped(double number);

}  // namespace velmor::activities
