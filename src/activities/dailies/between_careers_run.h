// The dailies that are due at a career boundary, run: one dailies run for exactly those chores,
// started through the same entry as the dashboard's, and waited for on the career loop's thread
// until it ends, the user stops the runner, or two hours after the boundary.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "activities/dailies/claims/claim_api.h"
#include "core/value/dyn_value.h"

namespace velmor::activities {

struct DailiesBetweenDeps {
  DynValue settings;  // a copy taken at the boundary
  std::function<bool()> stop_requested;
  // The run started here.
  std::function<bool()> dailies_running;
  std::function<void()> dailies_stop;
  // The start's reply ({success, detail?}); throws the Error of a start that cannot be asked.
  std::function<DynValue(const DynValue& body)> start_dailies;
  std::function<double()> now;
  std::function<void(double seconds)> sleep;
  // One line of the between-careers log, "info" or "warning"; may throw.
  std::function<void(std::string_view text, std::string_view level)> log_line;
  AccountSink account_sink;
};

// "ran", "stopped" or "failed"; throws the Error of the start or of a log line.
std::string dailies_between_execute(const DailiesBetweenDeps& deps, const std::string& account_key,
                                    const std::vector<std::string>& due,
                                    const std::optional<std::string>& sale, double now);

// The run's body: the four chore flags, the due ones true, and the saved choices of the last run.
DynObject dailies_between_body(const DynValue& settings, const std::vector<std::string>& due);

// Stores the Team Trials readiness record, or removes it; a failure is only traced.
void tt_ready_state_save(const AccountSink& sink, const std::string& account_key,
                         const std::optional<DynValue>& record);
// The change that keeps the limited sale a run was started for.
std::function<void(DynValue&)> sale_seen_save(std::string sale);

// The text elements of a list, in order.
std::vector<std::string> text_items_of(const DynValue& list);

}  // namespace velmor::activities
