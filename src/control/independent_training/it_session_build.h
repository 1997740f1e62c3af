// What an Independent Training session starts from: the account's Training tab selection, else
// the last career run request, checked by the career start's own rules and prepared as the start
// payload the game takes.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "activities/independent_training/it_run_spec.h"
#include "control/bot_control.h"
#include "core/settings/settings_store.h"

namespace velmor::control {

// Why a saved setup does not fit the career run request, or nothing when it does.
using SavedSetupCheck = std::function<std::optional<std::string>(const DynValue& setup)>;

// Reads the settings, never writes them.
activities::ItSetupOutcome it_session_build(BotControl& bot, const SettingsStore& settings,
                                            const DynValue& preset_name,
                                            const SavedSetupCheck& check = {});

}  // namespace velmor::control
