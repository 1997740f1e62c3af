// What the runner says and does when no session could be started: the status message, the lines
// for the log, how long to wait before the next try, and whether the try counts as a strike. A
// pure function of what the session loop gathered.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "activities/independent_training/sessions/session_start.h"
#include "core/value/dyn_value.h"

namespace velmor::activities {

struct ItVeteranBox {
  i64 held = 0;
  std::optional<i64> limit;
};

struct ItWaitState {
  std::optional<i64> code;
  std::optional<i64> other_code;
  std::optional<ItVeteranBox> veteran_box;
  std::string answer_codes;
  std::string answer_message;
  std::optional<std::string> box_full_text;
  std::optional<std::string> pin_missing_since;
  DynValue current_tp;
  i64 strikes = 0;
  i64 waits = 0;
  u64 tp_cost = 30;
  u64 busy_today = 0;
  u64 no_answer_run = 0;
  bool auto_ssr_pick = false;
  bool just_banked = false;
  bool tp_refill_on = false;
  bool tp_refill_spent = false;
  bool pin_untested = false;
  bool data_changed = false;
  ItStepOutcome kind = ItStepOutcome::Refusal;
};

struct ItWaitReason {
  std::vector<std::string> lines;
  std::optional<std::string> message;
  u64 delay = 0;
  std::optional<std::string> phase;
  bool strike = false;
  bool wait_step = false;
  bool sign_in = false;
};

// The local time of day, "%H:%M", so many seconds from now.
using ItClockText = std::function<std::string(double seconds_from_now)>;

ItWaitReason it_wait_reason(const ItWaitState& state, const ItClockText& clock_text);
// "The game answered 205 (Refused) to the start -"
std::string it_refusal_summary(const ItWaitState& state);

}  // namespace velmor::activities
