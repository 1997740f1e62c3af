// What the dashboard's Independent Training start hands the runner besides the session setup: the
// run settings (the preset in run-settings form with the request's options), the start record,
// and the fan-fill settings that both the start and their own routes read.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "activities/independent_training/it_run_spec.h"
#include "core/value/dyn_value.h"

namespace velmor::web {

// {"it_fan_fill": true, "it_fan_exclude": [...]} of a settings object; throws what py_list throws
// of a stored list that is no list.
DynValue it_fan_fill_settings(const DynValue& settings);

struct ItRunSettingsInputs {
  DynValue preset_name;  // a text names a preset; anything else means none
  DynValue request;      // the run request's fields
  DynValue settings;     // a copy of the running settings
  // The normalised copy of the named preset, or of an empty one; empty when there is none.
  std::function<DynValue(const DynValue& preset_name)> preset_copy;
  DynValue account;  // the signed-in account's cached record
};

// Throws the fan-fill view's error, or the account's reading error.
DynValue it_run_settings_build(const ItRunSettingsInputs& inputs);

struct ItRunHooks {
  // The session builder, for a later session's setup; nothing once the program is going away.
  std::function<std::optional<activities::ItSetupOutcome>(const DynValue& preset_name)> build;
  // Records the banked career; the error text when it could not.
  std::function<std::optional<std::string>(DynValue info)> record;
  // "stop" when the loop should end after this career.
  std::function<DynValue(const DynValue& card_id)> loop_verdict;
  std::function<void()> loop_stop;
  std::function<void()> runner_stop;
  std::function<void()> career_complete;
  std::function<void(const DynValue& info, const std::string& preset, i64 max_sessions)> report;
};

activities::ItRunSpec it_run_spec_build(std::shared_ptr<const ItRunHooks> hooks,
                                        std::optional<DynValue> setup, DynValue settings,
                                        const DynValue& preset_name, const DynValue& request);

DynValue career_start_failed_reply();
std::string saved_setup_detail_text(const DynValue* value);

}  // namespace velmor::web
