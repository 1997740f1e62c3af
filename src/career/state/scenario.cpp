/*
 * Holds the fixed table of scenario profiles and finds the row for a scenario id. Row 0 is the
 * fallback, so a lookup always yields a usable profile, and the rows after it must stay in the
 * order of both the ids and `ScenarioKind`.
 */
#include "career/state/scenario.h"

#include "core/value/value.h"

namespace velmor::career {
namespace {

// The profiles hold spans of these arrays, not copies, so the arrays must live as long as the
// table. A scenario with states of its own adds them to the common ones, as Unity Cup does with
// the team race states 7 to 9.
constexpr i64 kCommonStates[] = {1, 2, 3, 4, 5, 11};
constexpr i64 kUnityCupStates[] = {1, 2, 3, 4, 5, 7, 8, 9, 11};
constexpr i64 kGrandLiveStates[] = {1, 2, 3, 4, 5, 10, 11};
constexpr i64 kGrandMastersStates[] = {1, 2, 3, 4, 5, 11, 12, 13, 14, 15};

// Indexed by scenario id.
constexpr ScenarioProfile kScenarios[] = {
    {.id = 0,
     .name = "Unknown Scenario",
     .mode_key = "single_mode",
     .playing_states = kCommonStates,
     .reward_after_result = true,
     .reward_after_race_end = true},
    {.id = 1,
     .name = "URA Finale",
     .mode_key = "single_mode",
     .playing_states = kCommonStates,
     .reward_after_race_end = true},
    {.id = 2,
     .name = "Unity Cup",
     .mode_key = "single_mode_team",
     .playing_states = kUnityCupStates},
    {.id = 3,
     .name = "Grand Live",
     .mode_key = "single_mode_live",
     .playing_states = kGrandLiveStates},
    {.id = 4,
     .name = "Make a New Track!! (MANT)",
     .mode_key = "single_mode_free",
     .playing_states = kCommonStates,
     .scenario_shop = true,
     .climax_finale = true},
    {.id = 5,
     .name = "Grand Masters",
     .mode_key = "single_mode_venus",
     .playing_states = kGrandMastersStates},
};

}  // namespace

std::optional<ScenarioKind> scenario_kind_of(i64 scenario_id) {
  // The table has six rows, so ids 1 to 5 pass. Id 4 becomes the enum value 3, `Mant`, and
  // `scenario_number` adds the 1 back.
  if (scenario_id < 1 || scenario_id >= std::ssize(kScenarios)) return std::nullopt;
  return static_cast<ScenarioKind>(scenario_id - 1);
}

const ScenarioProfile& scenario_name_of(const DynValue& scenario_id) {
  // An id that doesn't read becomes 0, which has no kind and so selects row 0. The returned
  // reference stays valid, as the table is static.
  const auto kind = scenario_kind_of(try_int(scenario_id).value_or(0));
  return kScenarios[kind ? scenario_number(*kind) : 0];
}

}  // namespace velmor::career
