// How a run of Independent Training is made from the dashboard's start record: the live game view,
// the runner's reach into the program, its session start and the session cycle.
#pragma once

#include "control/independent_training/it_control.h"

namespace velmor::app {

class Application;

control::ItRunPrepare it_run_prepare(Application& app);

}  // namespace velmor::app
