// What the dailies are given of the application: the game, the accounts, the settings, the
// notifier and the pacer.
#pragma once

#include "activities/dailies/dailies_runner.h"

namespace velmor::app {

class Application;

activities::DailiesRunnerServices dailies_runner_services(Application& app);
activities::AccountSink dailies_account_sink(Application& app);

}  // namespace velmor::app
