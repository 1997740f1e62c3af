// The small readings and rules that the Daily Races and the Legend Races share: the code by which
// a refused step is shown, the reply's data, the account's item counts, the veterans that may race,
// the own horse's mood, the parfait to apply, and the abandon of a race the game holds open.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "activities/dailies/chore_context.h"
#include "activities/dailies/chores_run_reply.h"
#include "core/value/dyn_value.h"
#include "game/api/game_error.h"

namespace velmor::activities {

// Labels of the Daily Races calls in the chore's call log.
inline constexpr std::string_view kDailyRaceListLabel = "daily races list";
inline constexpr std::string_view kDailyRaceEntryLabel = "daily race entry";
inline constexpr std::string_view kDailyRaceItemsLabel = "daily race items";
inline constexpr std::string_view kDailyRaceStartLabel = "daily race start";
inline constexpr std::string_view kDailyRaceMultiLabel = "daily race multi";
inline constexpr std::string_view kDailyRaceResumeLabel = "daily race resume";
inline constexpr std::string_view kDailyRaceResetLabel = "daily race reset";

// The item that a multi race spends, one per race.
inline constexpr i64 kMultiRaceItemId = 96;
// A mood of this or more is Great.
inline constexpr i64 kGreatMood = 5;

// 403 for the network hold, the result code of a refusal, the code that a transport or sign-in
// failure carries; nothing for the rest.
std::optional<i64> failure_code(const game::GameApiError& error);
// The code in decimal, or "None".
std::string optional_code_text(std::optional<i64> code);
// "busy (208)", "no game answer (<code>)" or "no game answer (a network error)".
std::string failure_reason_text(std::optional<i64> code);

// The count that an item list gives for item 96: whether it is listed, and the number.
std::pair<bool, i64> item96_number(const DynValue& items);
// The trained characters of a veteran list's data that may race: not those of use_type 1.
DynArray racing_veterans(const DynObject& data);

// The run's item counts, read from the client on first use and kept for the run.
std::map<i64, i64>& held_items(DailiesRunContext& run, ChoreContext& chore);

// Sets the run's count of an item and the client's, after a race spent some.
void held_item_set(DailiesRunContext& run, ChoreContext& chore, i64 item_id, i64 count);

// The mood of the account's own horse in a race's horse list.
std::optional<i64> own_horse_mood(const DynValue& horses, i64 trained_chara_id, i64 viewer_id);

enum class ParfaitKind { Daily, Legend, TeamTrials };
// The item_id_array for the race's item step: empty, or the one parfait to apply. Sends nothing.
DynArray parfait_use(DailiesRunContext& run, const std::map<i64, i64>& items,
                     std::string_view label, std::optional<i64> mood, ParfaitKind kind);

// Has the game give up the Daily Race it holds open: {"reset": true} or {"refused": code}.
DynValue open_race_abandon(DailiesRunContext& run, ChoreContext& chore);

}  // namespace velmor::activities
