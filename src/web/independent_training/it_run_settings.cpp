/*
 * Turns a run request, its preset and the stored settings into what the runner is started with.
 * it_run_settings_build() lays the request's choices over a copy of the preset, and
 * it_run_spec_build() adds the session limit and two hooks, one that builds a setup and one that
 * files a finished career. Both hold the program's run hooks weakly, so a spec that outlives them
 * answers that the app is shutting down.
 */
#include "web/independent_training/it_run_settings.h"

#include <algorithm>
#include <limits>

#include "core/value/lenient.h"
#include "core/value/value.h"

namespace velmor::web {

namespace {

constexpr i64 kMaxInt = std::numeric_limits<i64>::max();

// An integer of the request as the script's int() of a JSON number, bool or number text gives it.
std::optional<i64> positive_int(const DynValue& value) {
  if (value.is_bool()) return value.truthy() ? std::optional<i64>(1) : std::nullopt;
  if (value.is_int()) {
    const i64 number = *value.as_int();
    return number > 0 ? std::optional<i64>(number) : std::nullopt;
  }
  // A number beyond 64 bits arrives as its digits.
  if (value.is_string() && !value.text().empty()) {
    // The digits are not parsed; the sign alone decides between nothing and the largest value.
    return value.text().starts_with("-") ? std::nullopt : std::optional<i64>(kMaxInt);
  }
  return std::nullopt;
}

DynValue fan_exclude(const DynValue& request_list, const DynValue& fan) {
  // A list in the request wins even when it is empty, so a run can be started with no exclusions
  // while the stored ones stay.
  if (request_list.is_array()) {
    DynArray ids;
    for (const DynValue& member : request_list.items()) {
      if (const auto id = positive_int(member)) ids.push_back(*id);
    }
    return ids;
  }
  if (fan.is_object() && fan.contains("it_fan_exclude")) return fan["it_fan_exclude"];
  return {};
}

std::optional<std::string> apply_finish(const std::shared_ptr<const ItRunHooks>& hooks,
                                        const DynValue& preset_name, i64 requested, DynValue info) {
  if (!hooks) return "the app is shutting down";
  // A missing record becomes an empty object and is still filed under the preset; any other value
  // that is not an object is an error.
  if (!info.truthy()) info = DynObject{};
  if (!info.is_object()) return py_attribute_error(info, "setdefault").message();
  if (!info.contains("preset")) info.set("preset", preset_name);
  if (hooks->record) {
    // A record that fails ends the work here, before the career is counted as complete or
    // reported.
    if (auto failure = hooks->record(info)) return failure;
  }
  // A "stop" verdict ends the loop and the runner, but this career is still completed and reported
  // below.
  if (hooks->loop_verdict && hooks->loop_verdict(info["card_id"]) == DynValue("stop")) {
    if (hooks->loop_stop) hooks->loop_stop();
    if (hooks->runner_stop) hooks->runner_stop();
  }
  if (hooks->career_complete) hooks->career_complete();
  if (hooks->report) hooks->report(info, py_str(preset_name), requested);
  return std::nullopt;
}

}  // namespace

DynValue it_fan_fill_settings(const DynValue& settings) {
  const DynValue& ui2 = settings["ui2"].is_object() ? settings["ui2"] : DynValue::null();
  DynValue stored;
  // The test is for the key, not its value, so an empty list at the top level still hides the one
  // under ui2.
  if (settings.contains("it_fan_exclude")) {
    stored = settings["it_fan_exclude"];
  } else if (ui2.contains("it_fan_exclude")) {
    stored = ui2["it_fan_exclude"];
  }
  DynArray ids;
  if (stored.truthy()) {
    for (const DynValue& member : py_list(stored)) {
      const auto id = try_int(member);
      // [7, 7, 0, -2] comes out as [7].
      if (!id || *id <= 0) continue;
      if (std::find(ids.begin(), ids.end(), DynValue(*id)) == ids.end()) ids.push_back(*id);
    }
  }
  return DynObject{{"it_fan_fill", true}, {"it_fan_exclude", std::move(ids)}};
}

DynValue it_run_settings_build(const ItRunSettingsInputs& inputs) {
  DynValue settings = inputs.preset_copy ? inputs.preset_copy(inputs.preset_name) : DynValue();
  if (!settings.is_object()) settings = DynObject{};
  const DynValue& request = inputs.request;
  // Without a positive focus, the preset's own focus stands and is not marked as explicit.
  if (const auto focus = positive_int(request["focus"])) {
    settings.set("auto_training_focus", *focus);
    settings.set("_focus_is_explicit", true);
  }
  const DynValue& source = request["source"];
  const bool known_source =
      source.is_string() &&
      (source.text() == "velmor" || source.text() == "auto" || source.text() == "game");
  settings.set("auto_training_source", known_source ? source : DynValue("velmor"));
  settings.set("_fill_g1_races", request["fill_g1_races"] == DynValue(true));
  settings.set("_fan_farm", request["fan_farm"] == DynValue(true));
  const DynValue fan = it_fan_fill_settings(inputs.settings);
  settings.set("_fan_fill", false);
  settings.set("_fan_fill_exclude", fan_exclude(request["it_fan_exclude"], fan));
  const DynObject& account = py_dict_or_empty(inputs.account, "get");
  settings.set("_succession_point_hint", py_int_or_zero(account["succession_rank_point"]));
  return settings;
}

activities::ItRunSpec it_run_spec_build(std::shared_ptr<const ItRunHooks> hooks,
                                        std::optional<DynValue> setup, DynValue settings,
                                        const DynValue& preset_name, const DynValue& request) {
  const DynValue& max_value = request["max_sessions"];
  i64 requested = 0;
  if (max_value.is_bool()) {
    requested = max_value.truthy() ? 1 : 0;
  } else if (max_value.is_int()) {
    requested = *max_value.as_int();
  } else if (max_value.is_string() && !max_value.text().empty()) {
    requested = max_value.text().starts_with("-") ? std::numeric_limits<i64>::min() : kMaxInt;
  }
  std::weak_ptr<const ItRunHooks> weak = hooks;
  activities::ItRunSpec spec;
  spec.preset_name = py_str(preset_name);
  spec.settings = std::move(settings);
  spec.setup = std::move(setup);
  spec.setup_hook = [weak, preset_name]() -> activities::ItSetupOutcome {
    const auto strong = weak.lock();
    // Hooks that are gone, a missing build hook and a build without a result all end as the same
    // failure.
    const auto outcome = strong && strong->build ? strong->build(preset_name) : std::nullopt;
    if (!outcome) {
      return {.kind = activities::ItSetupOutcome::Kind::Failed,
              .error_text = "the app is shutting down"};
    }
    return *outcome;
  };
  spec.finish_hook = [weak, preset_name, requested](const DynValue& info) {
    return apply_finish(weak.lock(), preset_name, requested, info);
  };
  // A request for -3 sessions gives a limit of 0 here, while the finish hook still passes on -3.
  spec.max_sessions = std::max<i64>(requested, 0);
  return spec;
}

DynValue career_start_failed_reply() {
  return DynObject{{"success", false}, {"detail", "Could not build a career start."}};
}

std::string saved_setup_detail_text(const DynValue* value) {
  return value ? py_str(*value) : "no saved setup";
}

}  // namespace velmor::web
