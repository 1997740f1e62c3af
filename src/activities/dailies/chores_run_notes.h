// How a run files the answer of Team Trials, Daily Races or the Legend Race: a success as it is;
// maintenance, a feature not open on the account (205) and a refused screen (102) as a skipped
// outcome said once a day; any other failure as an error and an issue of the run.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "activities/dailies/dailies_env.h"
#include "activities/dailies/run_context.h"
#include "game/api/game_error.h"

namespace velmor::activities {

// A chore's answer: its result, or the game's refusal, or a failure of its own.
struct ChoreAnswer {
  std::optional<DynValue> value;
  std::optional<game::GameApiError> refusal;
  std::string failure;  // When neither of the others is there.
};

// True only for a race list refused with 102 outside a career.
bool chore_availability_note(DailiesRunContext& run, DailiesResults& results, std::string_view key,
                             std::string_view label, const ChoreAnswer& answer, bool career_active);

}  // namespace velmor::activities
