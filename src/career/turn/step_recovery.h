// The policy for an action that fails. A passing failure costs a reload, after which the next step
// decides again on fresh data; any other ends the career.
#pragma once

#include "career/turn/turn_context.h"
#include "core/error.h"

namespace velmor::career {

struct CareerRunner;

// The result codes that the steps of a turn act on.
namespace result_code {
inline constexpr i64 kWrongState = 102;
inline constexpr i64 kSessionExpired = 201;
inline constexpr i64 kRefused = 205;
inline constexpr i64 kBusy = 208;
inline constexpr i64 kGameUpdated = 214;
inline constexpr i64 kSessionInvalidated = 217;
inline constexpr i64 kAlreadyDone = 1503;
}  // namespace result_code

// The game refused the request or was busy, or the request never got an answer.
bool is_passing_failure(const Error& error);

// Replaces the turn's state by a fresh one.
StepOutcome reload_step(CareerRunner& runner, TurnContext& turn);

}  // namespace velmor::career
