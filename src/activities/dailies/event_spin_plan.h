// How a run prepares the story event: it takes a waiting "Run event now" press, and it decides
// whether this run spends the roulette coins or holds them. The plan's numbers stay the same for
// an account all game day; only the run's roll changes between runs.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "activities/dailies/claims/claim_api.h"
#include "activities/dailies/run_context.h"
#include "activities/dailies/run_request.h"

namespace velmor::activities {

struct EventNowTake {
  DailiesRunRequest request;
  bool run_event_now = false;
};

// A taken press turns the run into one that works the event's missions, stories and every coin.
// A press that cannot be taken stays queued, and the run goes on as it was asked.
EventNowTake event_now_take(const AccountSink& accounts, i64 viewer_id,
                            const DailiesRunRequest& request);

struct EventSpinPlan {
  bool prepared = false;
  bool defer = false;
  i64 sittings_cap = 0;
  double spin_threshold = 0;
  double gap_seconds = 0;
  double spend_fraction = 0;
  i64 keep = 0;
};

struct SpinPlanInputs {
  std::string account_label;
  std::string today;
  double now = 0;
  i64 roulette_end = 0;  // Of the first roulette running now.
  double roll = 1.0;
  bool spin_all = false;
  const DynValue* seen = nullptr;  // event_chores_seen of the account's state, when an object.
};

// The plan for a running roulette.
EventSpinPlan event_spin_plan_draw(const SpinPlanInputs& inputs);

// Fills the run's event plan and today's refused episodes when the settings ask for the event
// chores; otherwise leaves both empty.
void event_spin_plan_prepare(const AccountSink& accounts, DailiesRunContext& run);

}  // namespace velmor::activities
