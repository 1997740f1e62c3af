// Readings of the game's Independent Training replies: the career on the account, the progress of
// a session, the server's time texts and the veteran a banking produced. None of them fails: an
// unusable reply reads as no career, "idle" or "unknown", or no veteran.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

#include "core/error.h"
#include "core/value/dyn_value.h"

namespace velmor {
class Clock;
}

namespace velmor::activities {

class ItSessionApi;

// A career at this turn or later is finished.
inline constexpr i64 kItLastTurn = 78;
// The session length assumed when the server's start time is unusable, in seconds.
inline constexpr double kItDefaultSessionSeconds = 3000.0;

// The data object of a reply, one nested "data" unwrapped.
DynValue it_reply_data(const DynValue& reply);

// Whether a failed call carries one of the codes; a failure that is only a text is searched for
// "API error <code> on".
bool it_error_has_code(const Error& error, std::initializer_list<i64> codes);
// The code of a refusal: 403 for a blocked connection, the game's code, or the number a transport
// or sign-in failure carries.
std::optional<i64> it_error_code(const Error& error);

// The idle career of a load reply (single_mode_chara_light), or an empty object.
DynValue it_load_info(const DynValue& reply);

// A server time "%Y-%m-%d %H:%M:%S" read as the machine's local time; the caller subtracts the
// learned clock offset.
std::optional<double> it_server_time_parse(const DynValue& value);

struct ItProgress {
  std::string state;  // "idle", "running", "finished" or "unknown"
  std::optional<double> seconds_left;
  std::optional<DynValue> progress_info;
};
ItProgress it_progress_parse(const DynValue& reply, double clock_offset, const Clock& clock);

// Whether the status says a session runs with time left; a failed status read says no.
bool it_session_running(const std::function<DynValue()>& status_load, double clock_offset,
                        const Clock& clock);

// The newest veteran of a card among the account's trained characters (card 0: of any card).
std::optional<DynValue> it_banked_veteran(ItSessionApi& api, const DynValue& card);

}  // namespace velmor::activities
