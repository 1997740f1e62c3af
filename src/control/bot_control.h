// Careers as the dashboard controls them: the services that the run, delete and friend operations
// of this layer work with, joined to the loop's hooks. Make one at start-up.
#pragma once

#include <functional>
#include <string>

#include "career/loop/career_system.h"
#include "career/rotation/trainee_names.h"
#include "control/friends/friend_hunt.h"
#include "control/registry/work_registry.h"
#include "control/session/career_recorder.h"
#include "control/session/session_clock.h"
#include "services/notifications/notifier.h"

namespace velmor::control {

// For whoever else wants to know; both are optional.
class DailiesControl;

struct RunObservers {
  std::function<void()> bot_started;
  std::function<void()> user_stop;
};

// Safe to use from any thread. The members refer to one another, so it stays where it was made.
struct BotControl {
  // Starts no thread. Throws when the race planner's tables are unusable.
  BotControl(const career::CareerSetup& setup, WorkRegistry& work, std::string profile_name);
  // Stops the run and waits for it.
  ~BotControl();

  // Whether a career is being played, or the loop is between two.
  bool run_active() const;

  WorkRegistry& work;
  career::CareerSystem careers;
  career::StartContext& context;
  career::RunState& run_state;
  SessionClock session;
  CareerRecorder recorder;
  data::SnapshotCache<career::CharaList> chara_list;
  Guarded<FriendHunt> friend_hunt;
  RunObservers observers;
  // The scheduler's note while it is armed, for the dashboard's next-step line; optional.
  std::function<std::string()> schedule_next_step;
  // Set once at start, before the first career; webhooks send nothing without it.
  std::shared_ptr<services::Notifier> notifier;
  // Set once at start, with the notifier.
  const DailiesControl* dailies = nullptr;
  // The Independent Training status object for the dashboard; set once at start.
  std::function<DynValue()> it_status;
};

}  // namespace velmor::control
