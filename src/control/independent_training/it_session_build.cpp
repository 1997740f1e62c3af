#include "control/independent_training/it_session_build.h"

#include <fmt/format.h>

#include "career/start/career_start.h"
#include "career/start/it_start_prepare.h"
#include "career/start/run_request.h"
#include "core/log/log.h"
#include "core/value/value.h"

namespace velmor::control {

namespace {

using activities::ItSetupOutcome;
using Kind = ItSetupOutcome::Kind;

constexpr Logger kLog("independent_training");
constexpr Logger kConsole("console");

// The scenarios the Training tab can name, by id.
constexpr const char* kScenarioNames[] = {"URA Finals", "Unity Cup", "Grand Live", "MANT",
                                          "Grand Masters"};

std::string scenario_label(i64 id) {
  if (id >= 1 && id <= 5) return kScenarioNames[id - 1];
  return std::to_string(id);
}

ItSetupOutcome refused(std::string detail) {
  return {.kind = Kind::Refused,
          .refused_reply = DynObject{{"success", false}, {"detail", std::move(detail)}}};
}

ItSetupOutcome failed(const Error& error) {
  return {.kind = Kind::Failed, .error_text = error.message()};
}

std::string value_text(const DynValue& value) {
  return value.is_string() ? value.text() : py_str(value);
}

// The saved setup as the career start prepares it, without sending anything.
ItSetupOutcome it_setup_from_saved(BotControl& bot, const SettingsStore& settings, DynValue setup,
                                   const DynValue& preset_name, bool announce,
                                   const std::optional<std::string>& line) {
  if (line) {
    if (!line->empty()) kConsole.info("{}", *line);
  } else if (announce) {
    kConsole.info(
        "[IT] No career has been run on this install \u2014 building the session straight "
        "from the account's Training tab selection (trainee {}, deck {}).",
        value_text(setup["card_id"]), value_text(setup["deck_id"]));
  }
  career::RunCareerRequest request = career::run_request_from_json(setup);
  if (preset_name.truthy()) request.preset_name = py_str(preset_name);
  const i64 tab = attempt([&] {
                    return py_int_or_zero(settings.get("last_run_request")["scenario_id"]);
                  }).value_or(0);
  if (tab >= 1 && tab <= 5 && tab != request.scenario_id) {
    kLog.info(
        "Starting in {} (scenario {}) - the Scenario setting on the account's Training tab. "
        "The saved career setup still says {}; sessions always follow the setting.",
        scenario_label(tab), tab, scenario_label(request.scenario_id));
    request.scenario_id = tab;
  }
  const DynValue answer =
      career::career_start(bot.context, request, {.preview = true, .idle = true});
  if (!answer.is_object()) return {.kind = Kind::Failed, .error_text = "the start check failed"};
  if (!answer["success"].truthy()) return {.kind = Kind::Refused, .refused_reply = answer};
  if (!answer.contains("payload"))
    return {.kind = Kind::Failed, .error_text = "KeyError: 'payload'"};
  if (answer["payload"].is_null()) return {.kind = Kind::Nothing};
  return {.kind = Kind::Setup, .setup = answer["payload"]};
}

}  // namespace

ItSetupOutcome it_session_build(BotControl& bot, const SettingsStore& settings,
                                const DynValue& preset_name) {
  const SettingsSnapshot snapshot = settings.snapshot();
  DynValue saved;
  DynValue friend_card;
  try {
    saved = DynValue(py_dict_or_empty((*snapshot)["last_run_request"], "get"));
    const DynValue selection = DynValue(py_dict_or_empty((*snapshot)["selection"], "get"));
    friend_card = DynValue(py_dict_or_empty(selection["friend"], "get"));
  } catch (const Error& error) {
    return failed(error);
  }
  const std::optional<DynValue> tab = career::it_start_prepare((*snapshot)["selection"]);
  DynValue request;
  if (tab) {
    request = *tab;
  } else if (saved["card_id"].truthy()) {
    request = saved;
    if (friend_card["support_card_id"].truthy()) {
      try {
        request.set("friend_viewer_id", py_int_or_zero(friend_card["viewer_id"]));
        request.set("friend_card_id", py_int_or_zero(friend_card["support_card_id"]));
      } catch (const Error& error) {
        return failed(error);
      }
    }
  } else {
    return refused(
        "Nothing to build a session from yet: on the account's Training tab pick a trainee, a "
        "5-card deck and two parents (a friend card helps too). Independent Training starts from "
        "that selection \u2014 no career run needed.");
  }
  const i64 last = attempt([&] { return py_int_or_zero(saved["card_id"]); }).value_or(0);
  std::optional<std::string> line;
  if (tab && last != 0) {
    const i64 chosen = attempt([&] { return py_int_or_zero((*tab)["card_id"]); }).value_or(0);
    line = chosen == last
               ? std::string()
               : fmt::format(
                     "[IT] Building the session from the account's Training tab selection "
                     "(trainee {}, deck {}), not the last Algorithmic career's trainee "
                     "({}).",
                     py_str((*tab)["card_id"]), py_str((*tab)["deck_id"]), last);
  }
  try {
    return it_setup_from_saved(bot, settings, std::move(request), preset_name, tab.has_value(),
                               line);
  } catch (const Error& error) {
    return failed(error);
  }
}

}  // namespace velmor::control
