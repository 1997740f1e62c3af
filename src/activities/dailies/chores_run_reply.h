// How the chores read a game reply and a failed request: the reply's data, the code text of a
// refusal for their lines, and whether an answer was lost on the way back.
#pragma once

#include <string>

#include "core/value/dyn_value.h"
#include "game/api/game_error.h"

namespace velmor::activities {

// The reply's "data" object; an empty one when "data" is not an object.
const DynValue& reply_data_object(const DynValue& reply);
// The reply's "data" when it is an object, else the reply itself.
const DynValue& reply_data_or_self(const DynValue& reply);
// The decimal code of the refusal, or "None".
std::string chore_code_text(const game::GameApiError& error);
// No usable answer came back, and the request may have gone through.
bool answer_lost(const game::GameApiError& error);
// A value that cannot be read as a whole number counts as 0.
i64 int_or_zero(const DynValue& value);
// An integer of the signed range, not a float.
std::optional<i64> exact_int(const DynValue& value);

}  // namespace velmor::activities
