// The scheduler's ports as this application answers them: the runner's state, the sign-in, the
// run setup, the dailies and the environment. The starts go through the dashboard's own
// operations, which the server run hands in once its routes stand.
#pragma once

#include <functional>
#include <memory>

#include "activities/schedule/schedule_host.h"
#include "control/bot_control.h"
#include "control/dailies/dailies_control.h"
#include "core/sync/stop_signal.h"
#include "core/time/clock.h"
#include "roster/presets/preset_store.h"

namespace velmor::control {

// A dashboard operation called in process: the route's reply, or an Error. Empty until the
// server run fills it.
using StartGate = std::function<DynValue(const DynValue& body)>;
struct ScheduleGates {
  StartGate sign_in;
  StartGate career_start;
  StartGate dailies_start;
  // The dailies run started in process, without the route's frame.
  StartGate between_careers_dailies_start;
};

// The gate's reply; an empty gate throws "<name> is not available in this build yet".
DynValue start_gate_call(const StartGate& gate, std::string_view name, const DynValue& body);

struct SchedulePortSources {
  BotControl& bot;
  // The window's reward claim and the rest of the dailies.
  DailiesControl& dailies;
  const roster::PresetStore& presets;
  Clock& clock;
  const StopSignal& stopping;
  i128 seed;  // the start-up's; the schedule draws from its own stream of it
  std::shared_ptr<const ScheduleGates> gates;
};

void schedule_ports_plug(schedule::ScheduleHost& host, const SchedulePortSources& sources);

// The scheduler's note while the schedule is armed, else the empty text.
std::string schedule_next_step(schedule::ScheduleHost& host);

// The dashboard's Stop noted for the scheduler: a stop inside a run window holds until the next.
void schedule_user_stop_note(const schedule::ScheduleHost& host, Clock& clock);

}  // namespace velmor::control
