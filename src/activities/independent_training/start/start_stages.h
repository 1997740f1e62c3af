// The game refuses an idle-career start for reasons the program cannot see beforehand: a TP cost
// not in force, an ended boost, an Agenda it dislikes, a parent, a succession point to correct.
// So the plan is tried in five stages, cheapest first, stopping at the first accepted start or at
// the first answer that no further variation can change.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>

#include "activities/independent_training/sessions/it_game_api.h"
#include "activities/independent_training/start/start_plan.h"
#include "activities/independent_training/start/start_verdict.h"
#include "core/error.h"
#include "core/value/dyn_value.h"

namespace velmor::activities {

struct ItStartOptions {
  std::function<bool()> stop_check;
  bool collect_leftover = false;  // the last stage may collect a leftover session
  bool quick_start = false;       // skip the cost searches; at most 40 succession points
  bool boost_dropped = false;     // the boost was already dropped for this start
};

struct ItStartAttempt {
  DynValue counters = DynObject{};
  StartAnswers answer_tally;  // first-seen order
  std::vector<DynValue> smallest_shapes;
  std::shared_ptr<const Error> last_error;
  std::function<DynValue(ItSessionApi& locked)> patch_step;  // the borrow step
  std::set<i64> refused_costs;
  std::function<bool()> stop_check;
  i64 search_cost = 0;
  bool campaign_noted = false;
};

// The runner's switches and marks that the stages read and set.
struct ItStartFlags {
  bool card_test_running = false;
  bool leftover_collected = false;  // set by a start, never cleared by one
  bool leftover_check = false;
  bool borrowed_parent_guard = false;
  bool borrowed_parent_skip_search = false;
};

// What the stages do on the game and in the runner.
struct ItStartPort {
  // Refills TP by the account's rule, then sends the start; throws the start error.
  std::function<DynValue(const DynValue& payload, const DynValue& shape, ItStartRequest& request)>
      refill_and_start;
  std::function<std::optional<i64>()> learned_tp_cost;
  std::function<void()> forget_learned_tp_cost;
  std::function<bool()> session_running;
  // Ends and banks a finished session; whether a career was banked.
  std::function<bool(bool forced)> session_end;
  // Finishes an accepted start (the accepted cost is noted there).
  std::function<ItStartResult(const ItStartPlan& plan, const DynValue& shape, i64 tp_cost,
                              const DynValue& reply)>
      accepted;
  // The verdict on a start that did not happen.
  std::function<ItStartResult(const Error* error)> verdict;
  std::function<void(const std::string&)> log;
  std::function<void(const std::string&)> set_message;
};

struct StageGoOn {};
struct StageRestart {
  ItStartOptions options;
};
using StageResult = std::variant<StageGoOn, ItStartResult, StageRestart>;

struct ItStartStages {
  ItStartPort& port;
  ItStartFlags& flags;
  const ItStartPlan& plan;
  ItStartAttempt& attempt;
  const ItStartOptions& options;
};

// The five stages in their order; the drive asks the verdict when all go on.
StageResult it_cost_search(ItStartStages& stages);
StageResult it_leftover_collect(ItStartStages& stages);
StageResult it_start_variants(ItStartStages& stages);
StageResult it_other_cost_search(ItStartStages& stages);
StageResult it_last_resort(ItStartStages& stages);
// The stages in order: the first that does not go on answers, else the verdict.
StageResult it_start_stages_run(ItStartStages& stages);

// One attempt: the accepted reply, or the start error after its answer was counted.
DynValue it_start_attempt(ItStartStages& stages, const DynValue& payload, i64 tp_cost,
                          const DynValue& shape, i64 search_budget);

}  // namespace velmor::activities
