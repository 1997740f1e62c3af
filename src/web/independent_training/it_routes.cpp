/*
 * Answers the dashboard's Independent Training requests through one shared context. The handlers
 * that start work check their preconditions in turn and answer most refusals as a 200 reply with
 * success false. Starting a run first moves career automation out of the way, then builds a setup
 * and a run spec for the runner, and the request is remembered only once the runner has accepted
 * it. Collecting by hand runs on a thread of its own, guarded by the runner's collect_in_progress
 * flag, which passes from the request to that thread. The bank-hold and fan-fill handlers save the
 * settings before they report the values now in use.
 */
#include "web/independent_training/it_routes.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "activities/independent_training/sessions/session_progress.h"
#include "core/log/log.h"
#include "core/time/date_time.h"
#include "core/value/value.h"
#include "game/api/game_error.h"
#include "game/api/result_codes.h"
#include "web/routing/route_table.h"

namespace velmor::web {

namespace {

using Context = ItRoutesContext;
constexpr Logger kLog("independent_training");

// How long the run route waits for career automation to stop, and then for its thread.
constexpr double kCareerStopSeconds = 20.0;
// Together the two waits can hold a run request for about 25 seconds.
constexpr double kCareerThreadSeconds = 5.0;
constexpr auto kCareerStopPoll = std::chrono::milliseconds(500);

// The values serve three ends: the handler reads the preset name and may_stop_career, the run
// settings and the run spec are built from the whole body, and the body is stored as
// last_independent_training_request for a later collect to find its preset.
const RequestModel kIndependentTrainingRunReq{
    {"max_sessions", kInt, 0},
    {"preset_name", kText, ""},
    {"focus", kInt, 1},
    {"fill_g1_races", kBool, false},
    {"fan_farm", kBool, false},
    {"source", kText, "velmor"},
    {"may_stop_career", kBool, true},
    {"it_fan_fill", nullable(kBool)},
    {"it_fan_exclude", nullable(list_of(kInt))},
};

const RequestModel kItCollectReq{{"preset_name", kText, ""}};

Reply status_reply(const Context& context) {
  return DynObject{{"success", true}, {"status", context.it.it_status_for_dashboard()}};
}

// The session is checked first because a block reason concerns the signed-in account. Only the
// block carries needs_attention, which sets it apart from a plain "Not logged in".
std::optional<Reply> require_signed_in(const Context& context) {
  if (!context.session_present()) return failure_detail("Not logged in");
  if (const auto reason =
          context.start_block_reason ? context.start_block_reason() : std::nullopt) {
    return Reply(DynObject{{"success", false}, {"detail", *reason}, {"needs_attention", true}});
  }
  return std::nullopt;
}

bool career_busy(const Context& context) {
  return context.work.work_busy_check({.allow_while_paused = true});
}

// Stops career automation for a run started by hand; the refusal when it will not stop in time.
std::optional<Reply> career_make_way(const Context& context, bool may_stop_career) {
  if (!career_busy(context)) return std::nullopt;
  if (!may_stop_career) {
    return failure_detail(
        "Career automation is running, so Independent Training was not resumed automatically. "
        "Press Independent Training to switch over.");
  }
  // Without a stop hook the loop below still gives the automation its time to end by itself.
  if (context.career_stop) context.career_stop();
  const double deadline = context.wall_clock.now() + kCareerStopSeconds;
  while (context.wall_clock.now() < deadline && career_busy(context)) {
    std::this_thread::sleep_for(kCareerStopPoll);
  }
  // The thread gets this wait even when the deadline above has passed, since it may be just about
  // to end.
  if (context.career_runner_wait) context.career_runner_wait(kCareerThreadSeconds);
  // The work registry has the last word, however the two waits ended: work that is still busy now
  // refuses the run.
  if (career_busy(context)) {
    return failure_detail(
        "Career automation is still finishing the current turn. Give it a few seconds and press "
        "Independent Training again.");
  }
  kLog.info("Stopped normal career automation so Independent Training can run.");
  return std::nullopt;
}

// A session is pending on the game side: progress to watch, or the 205 that only a pending
// session gives the status request.
bool it_session_pending(const Context& context) {
  try {
    const DynValue reply = context.it_status_call();
    const activities::ItProgress progress =
        activities::it_progress_parse(reply, 0.0, context.wall_clock);
    return progress.progress_info && !progress.progress_info->is_null();
  } catch (const game::GameApiError& error) {
    // Any other game error counts as nothing pending. That is the stricter answer, because the
    // caller then refuses an active career and insists on a setup for a new start.
    return error.code() == game::result_code::kRefused;
  }
}

std::optional<Reply> career_in_progress_precheck(const Context& context, bool pending) {
  DynValue career;
  try {
    career = context.account_career();
  } catch (const Error& error) {
    log_print(fmt::format("[!] Independent Training pre-check failed: {}", error.message()));
    // A career that cannot be read does not block the run; the failure is printed and the start
    // goes on.
    return std::nullopt;
  }
  // Refuses only when all three hold: a career is active, it is not idle, and no session is
  // pending. A pending session lifts the refusal, so that a run can still be started to watch and
  // collect it.
  if (career["active"].truthy() && !career["is_idle"].truthy() && !pending) {
    return failure_detail(
        "Career automation is stopped, but a career is still in progress on your account and the "
        "game only allows one at a time \u2014 that is what has been refusing every Independent "
        "Training start. Finish it, or delete it from the dashboard, then press Independent "
        "Training again.");
  }
  return std::nullopt;
}

std::string request_preset_name(const Fields& body) { return body.text("preset_name"); }

// The name in the request wins, then the one in the stored run request. A stored name that is
// missing, null or empty becomes empty text, so the caller need not handle null.
DynValue preset_name_value(const Fields& body, const DynValue& saved) {
  const std::string asked = request_preset_name(body);
  if (!asked.empty()) return asked;
  const DynValue& stored = saved["preset_name"];
  return stored.truthy() ? stored : DynValue("");
}

Reply it_run_start(Context& context, const RouteCall& call) {
  const Fields body = call.body(kIndependentTrainingRunReq);
  if (auto refusal = require_signed_in(context)) return std::move(*refusal);
  // Checked before career_make_way(), so that a second press during a run does not stop career
  // automation for nothing.
  if (context.it.it_runner_alive())
    return failure_detail("Independent Training is already running");
  // This step can stop running work and take many seconds, so the checks for other work come after
  // it and see the state as it is then. A refusal further down does not start career automation
  // again.
  if (auto refusal = career_make_way(context, body.flag("may_stop_career"))) {
    return std::move(*refusal);
  }
  if (context.dailies_running()) {
    return failure_detail(context.work.work_refusal_text("running Independent Training"));
  }
  if (context.it.it_work_held()) {
    return failure_detail(
        "A finished career is being collected - press Independent Training again in a moment.");
  }
  if (context.account_switch_active()) return failure_detail("An account switch is in progress.");
  // Asked once and used twice: it excuses an active career in the pre-check, and it allows a run
  // without a setup further down.
  const bool pending = it_session_pending(context);
  if (auto refusal = career_in_progress_precheck(context, pending)) return std::move(*refusal);

  // The preset name and the run settings are both read from this one snapshot, so a change saved
  // by another request in between cannot mix old and new values.
  const SettingsSnapshot settings = context.settings.snapshot();
  const DynValue saved = DynValue(py_dict_or_empty((*settings)["last_run_request"], "get"));
  const DynValue preset_name = preset_name_value(body, saved);
  activities::ItSetupOutcome outcome = context.session_build(preset_name);
  using Kind = activities::ItSetupOutcome::Kind;
  // A failed build leaves the handler as an exception, unlike a refused one, which carries a reply
  // for the user.
  if (outcome.kind == Kind::Failed) throw runtime_error(outcome.error_text);
  std::optional<DynValue> setup;
  // A built setup lets the run start new sessions. Without one, the run goes on only if a session
  // is pending, and setup then stays empty; otherwise the builder's own refusal is returned, or a
  // general one when it gave none.
  if (outcome.kind == Kind::Setup) {
    setup = std::move(outcome.setup);
  } else if (!pending) {
    if (outcome.kind == Kind::Refused && outcome.refused_reply.truthy()) {
      return outcome.refused_reply;
    }
    return career_start_failed_reply();
  } else {
    std::string detail = "no saved setup";
    if (outcome.kind == Kind::Refused) {
      // find() gives a pointer, so a refusal without a detail is told apart from one whose detail
      // is null, and the first falls back to "no saved setup".
      const DynValue refused = DynValue(py_dict_or_empty(outcome.refused_reply, "get"));
      detail = saved_setup_detail_text(refused.find("detail"));
    }
    kLog.info(
        "The saved career setup can't build a new start ({}) \u2014 starting in collect-only mode: "
        "the session already on the account is watched and collected. To enable new sessions, "
        "pick this account's trainee/deck/parents on the account's Training tab and press Start "
        "once.",
        detail);
  }
  const DynValue run_settings = it_run_settings_build(
      {.preset_name = preset_name,
       .request = body.values(),
       .settings = *settings,
       .preset_copy = context.preset_copy,
       .account = context.account_record ? context.account_record() : DynValue()});
  activities::ItRunSpec spec = it_run_spec_build(context.run_hooks, std::move(setup), run_settings,
                                                 preset_name, body.values());
  // The runner answers with a text when it does not start, and that text becomes the refusal.
  if (const auto failure = context.it.it_runner_start(std::move(spec))) {
    return failure_detail(*failure);
  }
  // Stored only after the runner has started, so a refused request does not replace the last one
  // that worked. it_collect_run() looks here first for a preset name.
  context.settings.set("last_independent_training_request", body.values());
  context.settings.save();
  return status_reply(context);
}

Reply it_stop(Context& context) {
  context.it.it_stop_request();
  if (context.schedule_note_user_stop) context.schedule_note_user_stop();
  return status_reply(context);
}

Reply it_status_get(Context& context) { return status_reply(context); }

// Fan filling.

Reply it_fan_fill_reply(const Context& context) {
  const SettingsSnapshot settings = context.settings.snapshot();
  DynValue reply = DynObject{{"success", true}};
  const DynValue view = it_fan_fill_settings(*settings);
  // The settings are laid beside "success" at the top level of the reply instead of being nested.
  // The GET and the POST share this form, so a save answers with the list as it was cleaned and
  // stored.
  for (const auto& entry : view.members()) reply.set(entry.key, entry.value);
  return reply;
}

Reply it_fan_fill_get(Context& context) { return it_fan_fill_reply(context); }

// The list's members are not typed here, as they are in the run request. fan_exclude_member()
// judges them one by one, which lets a bad member be answered with kFanExcludeRefusal.
const RequestModel kItFanFillReq{
    {"it_fan_fill", nullable(kBool)},
    {"it_fan_exclude", nullable(kList)},
};

constexpr std::string_view kFanExcludeRefusal = "it_fan_exclude must be a list of race ids";

// One member of the exclusion list as an id, nothing to drop it, or the refusal.
std::variant<std::optional<i64>, std::monostate> fan_exclude_member(const DetailValue& member) {
  using Kind = DetailValue::Kind;
  // An empty optional drops the member quietly, while monostate refuses the whole list. So true
  // becomes 1, 7.9 becomes 7, and an array or object among the members is a refusal.
  switch (member.kind) {
    case Kind::Bool: return std::optional<i64>(member.flag ? 1 : 0);
    case Kind::Int: return std::optional<i64>(member.integer);
    case Kind::NumberText:
      // Only the sign of such a number is looked at: a negative one is dropped, as no id is
      // negative, and any other is held to the largest 64-bit value.
      if (member.text.starts_with("-")) return std::optional<i64>();
      return std::optional<i64>(std::numeric_limits<i64>::max());
    case Kind::Float: {
      // The upper bound of the clamp below is the largest double under 2^63. Casting 2^63 itself
      // to i64 would be undefined, whereas -2^63 fits exactly.
      const double number = member.number;
      // NaN must be caught before the clamp, which would let it through to the cast. It is a
      // refusal, while infinity leaves the handler as an exception.
      if (std::isnan(number)) return std::monostate{};
      if (std::isinf(number)) throw overflow_error("cannot convert float infinity to integer");
      // Held to the signed 64-bit range.
      return std::optional<i64>(static_cast<i64>(
          std::clamp(std::trunc(number), -9.2233720368547758e18, 9.2233720368547748e18)));
    }
    case Kind::String:
      if (const auto id = try_int(DynValue(member.text))) return std::optional<i64>(*id);
      return std::monostate{};
    default: return std::monostate{};
  }
}

Reply it_fan_fill_set(Context& context, const RouteCall& call) {
  const Fields body = call.body(kItFanFillReq);
  if (body.has("it_fan_fill")) context.settings.set("it_fan_fill", body["it_fan_fill"].truthy());
  const DetailValue& list = body.exact("it_fan_exclude");
  // Anything but an array leaves the stored exclusions as they are, while an empty array replaces
  // them with an empty list.
  if (list.kind == DetailValue::Kind::Array) {
    // Gathered apart from the settings, so that a refused member leaves the stored list whole.
    DynArray ids;
    for (const DetailValue& member : list.items) {
      const auto read = fan_exclude_member(member);
      if (std::holds_alternative<std::monostate>(read)) return failure_detail(kFanExcludeRefusal);
      const auto id = std::get<std::optional<i64>>(read);
      // Ids that are not positive are skipped and repeats are kept once, in order of first
      // appearance: [5, -3, 5, 0, 9] is stored as [5, 9].
      if (!id || *id <= 0) continue;
      if (std::find(ids.begin(), ids.end(), DynValue(*id)) == ids.end()) ids.push_back(*id);
    }
    context.settings.set("it_fan_exclude", std::move(ids));
  }
  context.settings.save();
  return it_fan_fill_reply(context);
}

// The hold before banking.

constexpr double kBankHoldMaxMinutes = 1440.0;
// The same two minutes as the lower of the shipped_seconds that the GET reports, 120.
constexpr double kBankHoldFloorMinutes = 2.0;

// No hold becomes null, which a client can tell from a hold of 0.0 minutes.
DynValue minutes_value(std::optional<double> minutes) {
  return minutes ? DynValue(*minutes) : DynValue();
}

bool delays_off(const Context& context) {
  return context.pacer.delays_off(game::PacingArea::Other);
}

Reply it_bank_hold_get(Context& context) {
  return DynObject{{"success", true},
                   {"minutes", minutes_value(context.pacer.bank_hold_get())},
                   {"shipped_seconds", DynArray{120.0, 300.0}},
                   {"delays_off", delays_off(context)}};
}

const RequestModel kItBankHoldReq{{"minutes", nullable(kFloat)}};

// Carries the hold that stays in force, so that the client can put it back in place of the refused
// value.
Reply bank_hold_refusal(const Context& context, std::string detail) {
  return DynObject{{"success", false},
                   {"detail", std::move(detail)},
                   {"minutes", minutes_value(context.pacer.bank_hold_get())}};
}

Reply it_bank_hold_set(Context& context, const RouteCall& call) {
  const Fields body = call.body(kItBankHoldReq);
  std::optional<double> minutes;
  // Without a value, minutes stays empty, which clears the hold in the pacer and removes the
  // stored setting below.
  if (body.has("minutes")) {
    const double value = body.number("minutes");
    // The finite test is needed for NaN, for which both range comparisons are false.
    if (!std::isfinite(value) || value < 0 || value > kBankHoldMaxMinutes) {
      return bank_hold_refusal(context,
                               fmt::format("The bank hold must be a number from {} to {} minutes.",
                                           py_float_str(0.0), py_float_str(kBankHoldMaxMinutes)));
    }
    // Values from 0 up to the floor pass the range test and get this reason instead: 1.5 is
    // refused here, and 2.0 is accepted.
    if (value < kBankHoldFloorMinutes) {
      return bank_hold_refusal(context,
                               fmt::format("It can't be under {} min - that is the shortest wait "
                                           "Velmor takes.",
                                           py_float_str(kBankHoldFloorMinutes)));
    }
    minutes = value;
  }
  context.pacer.bank_hold_set(minutes);
  // Read back from the pacer, so that the stored setting and the reply show what it really holds,
  // not what was asked.
  const std::optional<double> held = context.pacer.bank_hold_get();
  if (held) {
    context.settings.set("it_bank_hold_min", *held);
  } else {
    // Removed rather than stored as null, so that no key is left behind for a hold that is not
    // set.
    context.settings.remove("it_bank_hold_min");
  }
  context.settings.save();
  return DynObject{
      {"success", true}, {"minutes", minutes_value(held)}, {"delays_off", delays_off(context)}};
}

// Banking a finished career by hand.

Reply busy_reply(std::string detail) {
  return DynObject{{"success", false}, {"busy", true}, {"detail", std::move(detail)}};
}

// Used for every reason that collect_ready() gives, a status that could not be read among them.
// The status goes along so that the panel can refresh from the same reply.
Reply nothing_ready(const Context& context, std::string detail) {
  return DynObject{{"success", false},
                   {"nothing_ready", true},
                   {"detail", std::move(detail)},
                   {"status", context.it.it_status_for_dashboard()}};
}

struct CollectRun {
  Reply reply;
  // True once the collecting thread has started and has taken over clearing collect_in_progress.
  // While it is false, the route must clear the flag itself.
  bool background = false;
};

// Gives the reason why nothing can be collected, or nothing when a finished career is waiting. It
// asks the game afresh rather than relying on the runner's last status.
std::optional<std::string> collect_ready(const Context& context) {
  DynValue reply;
  try {
    reply = context.it_status_call();
  } catch (const game::GameApiError& error) {
    // it_session_pending() takes this same code as a sign of a pending session. Here it brings no
    // progress to judge, so the user is pointed to a run, which can deal with such a session.
    if (error.code() == game::result_code::kRefused) {
      return "There is no finished Independent Training career to collect. If the game shows one "
             "waiting, press Independent Training - its first step collects it.";
    }
    return fmt::format("Could not read Independent Training from the game ({}).", error.message());
  }
  // The runner's clock offset is passed here because the state and the time left are both used
  // below.
  const activities::ItProgress progress =
      activities::it_progress_parse(reply, context.it.runner().clock_offset, context.wall_clock);
  if (progress.state == "running") {
    // Rounded down to whole minutes: 150 seconds reads "about 2 min left", while 45 seconds, or no
    // known time, gives 0 and the sentence ends without a time.
    const i64 minutes = static_cast<i64>(std::floor(progress.seconds_left.value_or(0) / 60.0));
    return fmt::format(
        "The Independent Training session is still running{} There is nothing to collect yet.",
        minutes != 0 ? fmt::format(" - about {} min left.", minutes) : ".");
  }
  if (progress.state != "finished")
    return "There is no finished Independent Training career to collect.";
  return std::nullopt;
}

// Files one record that a collect banked, under the preset it was collected with.
void it_collect_record_run(const Context& context, const DynValue& preset_name,
                           const DynValue& banked) {
  // A record that is not an object is replaced by an empty one, so the collect still leaves an
  // entry with its preset. A preset already in the record is kept.
  DynValue entry = banked.is_object() ? banked : DynValue(DynObject{});
  if (!entry.contains("preset")) entry.set("preset", preset_name);
  if (!context.run_history) return;
  // The career is banked by now, so a history that cannot be written is only logged and does not
  // turn the collect into a failure.
  if (const auto failure = context.run_history(entry)) {
    kLog.debug("Collect now: run record not written: {}", *failure);
  }
}

// Runs after the request has been answered, so it owns its share of the context and its own copies
// of the settings and the name. Its results reach the user through the runner's status.
void it_collect_thread(std::shared_ptr<Context> context, DynValue run_settings,
                       DynValue preset_name) {
  const activities::ItRunnerHandle& handle = context->it.runner().handle;
  activities::it_status_set_message(handle, "Collecting the finished career now...");
  activities::it_status_log(handle, "Collect now: banking the finished career.");
  // Captures by reference, so collect_now may call it only until it returns.
  const auto record = [&context, &preset_name](const DynValue& banked) {
    it_collect_record_run(*context, preset_name, banked);
  };
  const auto outcome = context->collect_now ? context->collect_now(run_settings, record)
                                            : std::variant<bool, std::string>(std::string(
                                                  "collecting by hand is not part of this build"));
  // There are three outcomes: true for a banked career, false for one that could not be banked,
  // and a text for an error. Only the first is counted toward an interrupted run.
  if (const bool* banked = std::get_if<bool>(&outcome)) {
    if (*banked && context->hand_collect_count) context->hand_collect_count();
    activities::it_status_set_message(handle, *banked ? "Collected - the career is banked."
                                                      : "Could not collect the finished career - "
                                                        "see the log.");
  } else {
    const std::string line = "Collect now failed: " + std::get<std::string>(outcome);
    kLog.warn("{}", line);
    activities::it_status_log(handle, line);
  }
}

CollectRun it_collect_run(const std::shared_ptr<Context>& context, const Fields& body) {
  if (auto why = collect_ready(*context)) return {nothing_ready(*context, std::move(*why))};
  const SettingsSnapshot settings = context->settings.snapshot();
  DynValue preset_name = body.text("preset_name");
  if (body.text("preset_name").empty()) {
    preset_name = "";
    // The first of the two stored requests with a preset name gives it, the Independent Training
    // one before the general one. If neither has one, the name stays empty.
    for (const char* key : {"last_independent_training_request", "last_run_request"}) {
      const DynValue& stored = (*settings)[key];
      // A stored request of the wrong type ends the collect with the error text its lookup would
      // raise, before any thread is started.
      if (stored.truthy() && !stored.is_object()) {
        return {failure_detail(py_attribute_error(stored, "get").message())};
      }
      if (stored["preset_name"].truthy()) {
        preset_name = stored["preset_name"];
        break;
      }
    }
  }
  // Without a preset name the collect runs with empty settings.
  DynValue run_settings = DynObject{};
  if (preset_name.truthy() && context->preset_copy)
    run_settings = context->preset_copy(preset_name);
  // The collect entry of the work registry is held while the thread runs, and given up with it.
  auto held = std::make_shared<control::WorkRegistration>(
      context->work.work_register(control::WorkKind::Collect));
  try {
    // The thread keeps its own share of the registration, because the one in this function ends
    // when the reply is returned.
    context->spawn_thread("it-collect-now", [context, run_settings, preset_name, held]() mutable {
      it_collect_thread(context, run_settings, preset_name);
      // The thread gives up its share of the registration first. The flag goes last, as clearing
      // it is what lets another collect in.
      held.reset();
      context->it.runner().flags->collect_in_progress = false;
    });
  } catch (const Error& error) {
    // No thread was made, so background stays false and the route frees the flag; the registration
    // ends with this return.
    return {failure_detail(fmt::format("Could not start collecting: {}", error.message()))};
  }
  return {DynObject{{"success", true},
                    {"collecting", true},
                    {"detail", "Collecting the finished career now."},
                    {"status", context->it.it_status_for_dashboard()}},
          true};
}

// The borrowed parents of today.

// The game lets an account borrow a parent this many times a game day.
constexpr i64 kRentalCap = 5;

Reply rentals_today(Context& context) {
  const i64 used = context.rentals_used ? context.rentals_used() : 0;
  // Read once, so that resets_at and resets_in are worked out from the same moment.
  const double now = context.wall_clock.now();
  i64 reset = 0;
  try {
    reset = next_game_day_start(now);
  } catch (const Error&) {
    throw runtime_error("gameday: the game day's reset could not be computed");
  }
  // With 90.7 seconds to go, resets_in is 90, and it does not fall below 0. In the same way, 2
  // uses leave 3 and 7 uses leave 0.
  const double until = static_cast<double>(reset) - now;
  return DynObject{{"success", true},    {"used", used},
                   {"cap", kRentalCap},  {"left", std::max<i64>(kRentalCap - used, 0)},
                   {"resets_at", reset}, {"resets_in", until > 0 ? static_cast<i64>(until) : 0}};
}

}  // namespace

void add_independent_training_routes(RouteTable& table, std::shared_ptr<ItRoutesContext> context) {
  // The collect route hands its thread a share of the context.
  const auto it_collect = [context](Context&, const RouteCall& call) -> Reply {
    const Fields body = call.body_or_defaults(kItCollectReq);
    if (auto refusal = require_signed_in(*context)) return std::move(*refusal);
    if (context->it.it_runner_alive()) {
      return busy_reply(
          "Independent Training is running - it banks this career itself. Stop it first to "
          "collect by hand.");
    }
    if (career_busy(*context) || context->dailies_running()) {
      return busy_reply(context->work.work_refusal_text("collecting Independent Training"));
    }
    if (context->account_switch_active()) return busy_reply("An account switch is in progress.");
    auto& held = context->it.runner().flags->collect_in_progress;
    bool free = false;
    // The test and the claim are one atomic step, so of two collects posted together one goes on
    // and the other is told it is busy.
    if (!held.compare_exchange_strong(free, true)) {
      return busy_reply("A collect is already in progress.");
    }
    CollectRun run;
    try {
      run = it_collect_run(context, body);
    } catch (...) {
      // The flag is already claimed here, and leaving it set would refuse every later collect.
      held = false;
      throw;
    }
    // After a refusal no thread will clear the flag. After a start it belongs to the thread, and
    // clearing it here would let a second collect in beside the first.
    if (!run.background) held = false;
    return std::move(run.reply);
  };
  table.add_shared(Dialect::Career, context,
                   {ROUTE(GET, "/api/rentals/today", rentals_today),
                    ROUTE(GET, "/api/independent-training/status", it_status_get),
                    ROUTE(POST, "/api/independent-training/run", it_run_start),
                    ROUTE(POST, "/api/independent-training/stop", it_stop),
                    ROUTE(POST, "/api/independent-training/collect", it_collect),
                    ROUTE(GET, "/api/independent-training/bank-hold", it_bank_hold_get),
                    ROUTE(POST, "/api/independent-training/bank-hold", it_bank_hold_set),
                    ROUTE(GET, "/api/independent-training/fan-fill", it_fan_fill_get),
                    ROUTE(POST, "/api/independent-training/fan-fill", it_fan_fill_set)});
}

}  // namespace velmor::web
