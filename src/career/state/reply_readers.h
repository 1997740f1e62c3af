// Small readers of a career reply that the decision code shares.
#pragma once

#include <optional>
#include <string_view>

#include "core/value/dyn_value.h"

namespace velmor::career {

// The values of chara_info.playing_state that the strategy acts on.
namespace playing {
inline constexpr i64 kChoosing = 1;
inline constexpr i64 kRaceEntered = 2;
inline constexpr i64 kRaceRunning = 3;
inline constexpr i64 kEnded = 5;  // also shown for a moment after some actions
inline constexpr i64 kTeamRaceReady = 7;
inline constexpr i64 kTeamRaceRunning = 8;
inline constexpr i64 kTeamRaceOver = 9;
inline constexpr i64 kLiveReady = 10;
inline constexpr i64 kFinishUnsent = 11;
inline constexpr i64 kGoddessRaceEntry = 12;

constexpr bool is_race(i64 playing_state) { return playing_state >= 2 && playing_state <= 4; }
}  // namespace playing

// The values of chara_info.state at the end of a career.
inline constexpr i64 kGoalFailedState = 2;
inline constexpr i64 kCareerCompleteState = 3;

// int(data.chara_info.turn or 0)
i64 chara_info_turn(const DynValue& data);

// Whether the reply carries the career's result, or the trainee has completed it.
bool career_is_finished(const DynValue& data);

// The readers below never fail.

// A bool, a number cut toward zero and held to 64 bits, or a text of plain digits.
std::optional<i64> json_value_as_int_decide(const DynValue& value);

// That of a member, and 0 when it doesn't read.
i64 int_field_lenient(const DynValue& object, std::string_view key);

// A number cut toward zero, when that fits 64 bits.
std::optional<i64> json_int(const DynValue& value);

}  // namespace velmor::career
