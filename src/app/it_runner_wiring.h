// How a run of Independent Training is made from the dashboard's start record: the live game view,
// the runner's reach into the program, its session start and the session cycle.
#pragma once

#include "control/independent_training/it_control.h"

namespace velmor::app {

class Application;

control::ItRunPrepare it_run_prepare(Application& app);
// The dashboard's collect of a finished career, and its count toward an interrupted run.
std::function<std::variant<bool, std::string>(const DynValue&,
                                              const std::function<void(const DynValue&)>&)>
it_collect_now_plug(Application& app);
std::function<void()> it_hand_collect_plug(Application& app);

}  // namespace velmor::app
