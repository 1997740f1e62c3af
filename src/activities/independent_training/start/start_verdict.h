// The last word on an idle-career start that did not happen: one message that says whether
// anything can be done, and the few facts from which the runner words its wait and decides when
// to try again. Also the tally of the game's answers across every run of one start.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/value/dyn_value.h"

namespace velmor::activities {

enum class StartFailureKind : std::uint8_t {
  NotRefused = 0,  // the setup could not be used, or something blocks the start
  Refused = 1,     // any other code, or no error at all
  ScenarioClosed = 2,
  SignInExpired = 3,
  Maintenance = 4,
  NoCode = 5,
  TpShort = 6,
  StorageFull = 7,
  CardNotOffered = 8,
  SearchInterrupted = 9,
  None = 0xFF,  // no failure yet
};

using StartAnswers = std::vector<std::pair<std::string, i64>>;

// The facts of a start's failure, kept in the runner's context between a start and its wait.
struct ItStartFacts {
  std::string last_error_text;
  bool has_code = false;
  i64 code = 0;
  StartFailureKind failure_kind = StartFailureKind::None;
  bool verdict_borrow_refusal = false;
  bool verdict_search_cut = false;
  bool verdict_maintenance = false;  // set, never cleared here
  bool retry_501_planned = false;
  bool retry_501_done = false;
  bool banked_before_start = false;
  std::optional<double> last_banked_at;  // seconds, on the runner's clock
  StartAnswers start_answers;            // most frequent first
};

// What the verdict asks of the runner.
struct StartVerdictEnv {
  std::function<bool(i64 code)> is_maintenance;
  std::function<std::optional<std::string>(i64 code)> detail;
  std::function<double()> now;
  std::function<bool()> stop_requested;
  bool explain_user_stop = true;
  std::function<void(const std::string&)> log;
};

// The wait after a 501 that came right after a bank, in seconds.
inline constexpr i64 kRetryAfter501Seconds = 60;

// Writes the facts and one log line; the start did not happen.
void it_start_verdict(ItStartFacts& facts, const StartVerdictEnv& env, const Error* error);

// Adds one run's answers to the start's: the search's counted codes when it kept any, else the
// numeric answers of the run's tally.
void it_attempt_codes_bank(StartAnswers& start_answers, const DynValue& counters,
                           const StartAnswers& answer_tally);

}  // namespace velmor::activities
