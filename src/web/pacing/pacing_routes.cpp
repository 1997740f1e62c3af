/*
 * Reads and changes how fast the game is played. The settings store holds what was saved and the
 * pacer holds what is in force, and each change goes through the store first and then to the
 * pacer, under one lock. Turn delays and request delays can be set by hand only while no average
 * career time is set, because that target derives the scale and turn factor itself. Setting the
 * target fits both, saves them and applies the result. The speed scope is independent of the
 * target and can be changed at any time.
 */
#include "web/pacing/pacing_routes.h"

#include <algorithm>
#include <cmath>

#include "core/value/value.h"
#include "game/pacing/career_estimate.h"
#include "game/pacing/career_time_target.h"
#include "game/pacing/pacer.h"
#include "web/routing/route_table.h"
#include "web/settings/settings_commit.h"

namespace velmor::web {
namespace {

using game::PacingConfig;
using game::SpeedScope;
using game::TurnDelay;

// These limits are both enforced by set_career_time and sent to the dashboard as "min" and "max"
// by career_time_estimate, so the two agree.
constexpr double kShortestCareerMinutes = 7;
constexpr double kLongestCareerMinutes = 120;
constexpr int kSaveFailed = 500;

// A change is saved first and reaches the pacer only then, one change at a time, so that the two
// never disagree.
struct Context {
  Context(SettingsStore& settings, game::Pacer& pacer) : settings(settings), pacer(pacer) {}

  SettingsStore& settings;
  game::Pacer& pacer;
  // Held from before the current values are read until the pacer has the new ones. Handlers that
  // only read do not take it.
  std::mutex changing;
};

// Rounds for display only, for example 42.37 to 423.7, then 424, then 42.4. The values that are
// saved are not rounded.
double one_decimal(double number) { return std::round(number * 10) / 10; }

void setting_range_check(const DynValue& value, double low, double high, std::string_view name,
                         std::string_view unit) {
  // A boolean is refused outright rather than converted to a number. NaN is refused too, since it
  // fails both comparisons. With limits 7 and 120 the message reads "The average career time must
  // be a number from 7 to 120 minutes."
  const auto number = value.is_bool() ? std::nullopt : try_float(value);
  if (number && *number >= low && *number <= high) return;
  throw Refusal(failure_detail(
      fmt::format("{} must be a number from {:g} to {:g}{}.", name, low, high, unit), 400));
}

void require_turn_delays_in_range(const DynValue& min, const DynValue& max) {
  setting_range_check(min, 0, game::kLongestTurnDelay, "The shortest turn delay", " seconds");
  setting_range_check(max, 0, game::kLongestTurnDelay, "The longest turn delay", " seconds");
}

// Parses the saved settings afresh at each call and does not ask the pacer, so within a change it
// sees whatever was saved last.
PacingConfig pacing_config_read(const Context& context) {
  return game::pacing_config_parse(context.settings.get("pacing"), context.pacer.pacing_lock());
}

// Refuses a change by hand while a career time is set, since it would upset the values fitted to
// that target. Callers must already hold the lock, or a target could be set between this test and
// their save.
void require_no_career_time(const Context& context) {
  if (!pacing_config_read(context).career_minutes) return;
  throw Refusal(
      failure_detail("Average career time is on and sets the pace. Turn it off first.", 409));
}

// Hands the saved pacing to the pacer and returns it as parsed, so replies show what took effect
// rather than what was asked for. It must run after the save, because it reads from the store. The
// timing profile is reloaded before the configuration is applied, and only for the engine that is
// called "dna" in the settings.
PacingConfig apply_saved_pacing(Context& context) {
  const PacingConfig config = pacing_config_read(context);
  if (config.engine == game::DelayEngine::Dna) context.pacer.timing_profile_reload();
  context.pacer.pacing_config_apply(config);
  return config;
}

// Turn delays.

DynObject turn_delay_member(const TurnDelay& delay) {
  return {{"min", delay.min},
          {"max", delay.max},
          {"restore_min", delay.restore_min},
          {"restore_max", delay.restore_max},
          {"disabled", delay.disabled}};
}

DynObject get_turn_delay_settings(const Context& context) {
  DynObject reply{{"success", true}};
  reply.update(turn_delay_member(context.pacer.turn_delay_get()));
  return reply;
}

const RequestModel kApiDelayRequest{{"min", kFloat, game::kTurnDelayMin},
                                    {"max", kFloat, game::kTurnDelayMax},
                                    {"disabled", kBool, false}};

DynObject set_turn_delay_settings(Context& context, const RouteCall& call) {
  const Fields body = call.body(kApiDelayRequest);
  // The limits are checked before the lock is taken, so a bad request does not hold up another
  // change.
  require_turn_delays_in_range(body["min"], body["max"]);

  const std::scoped_lock one_change(context.changing);
  require_no_career_time(context);
  // The new delay is built from the present one, which is why the lock has to cover this read as
  // well as the save.
  const TurnDelay delay =
      game::turn_delay_build(context.pacer.turn_delay_get(), body["min"], body["max"],
                             body.flag("disabled"), context.pacer.pacing_lock());
  commit_or_refuse(context.settings, {{"turn_delay", turn_delay_member(delay)}}, kSaveFailed);
  // Reached only when the save did not refuse, so a failed save leaves the old delay in force.
  context.pacer.turn_delay_put(delay);
  return get_turn_delay_settings(context);
}

// Request delays.

DynObject pacing_settings_reply(const PacingConfig& config) {
  return {{"success", true},
          {"engine", config.engine == game::DelayEngine::Dna ? "dna" : "legacy"},
          {"scale", config.scale},
          {"min_floor_sec", config.min_floor_sec}};
}

DynObject get_pacing_settings(const Context& context) {
  DynObject reply = pacing_settings_reply(pacing_config_read(context));
  reply.update({{"paused_until", context.pacer.throttle_pause_get()}, {"calibrated", true}});
  return reply;
}

const RequestModel kPacingSettingsReq{
    {"engine", kText, "dna"}, {"scale", kFloat, 1.0}, {"min_floor_sec", kFloat, 0.0}};

Reply set_pacing_settings(Context& context, const RouteCall& call) {
  const Fields body = call.body(kPacingSettingsReq);
  const double scale = body.number("scale");
  const double floor = body.number("min_floor_sec");
  // NaN has to be stopped here because std::clamp would hand it back unchanged and it would be
  // saved. Infinity is refused as well rather than cut to the limit.
  if (!std::isfinite(scale) || !std::isfinite(floor)) {
    return failure_detail("The scale and the floor must be numbers.", 400);
  }

  const std::scoped_lock one_change(context.changing);
  require_no_career_time(context);
  // Every engine text other than exactly "dna" is saved as "legacy". Scale and floor are clamped
  // quietly instead of refused, so a scale of -1 is saved as 0, and the reply shows the resulting
  // value.
  const DynObject pacing{{"engine", body.text("engine") == "dna" ? "dna" : "legacy"},
                         {"scale", std::clamp(scale, 0.0, game::kLargestScale)},
                         {"min_floor_sec", std::clamp(floor, 0.0, game::kLargestFloorSeconds)}};
  commit_or_refuse(context.settings, {{"pacing", pacing}}, kSaveFailed);
  return pacing_settings_reply(apply_saved_pacing(context));
}

// The average career time.

DynObject career_time_estimate(const Context& context) {
  const PacingConfig config = pacing_config_read(context);
  const TurnDelay delay = context.pacer.turn_delay_get();
  const PacingConfig shipped;
  // "minutes" is the target, or null when none is set. "estimate" is worked out from the scale,
  // turn factor and turn delay now in use, and "default" from the shipped scale and a default turn
  // delay, so the three can differ.
  return {
      {"success", true},
      {"minutes", config.career_minutes ? one_decimal(*config.career_minutes) : DynValue()},
      {"default", one_decimal(game::career_minutes_at({.scale = shipped.scale}, TurnDelay{}))},
      {"estimate", one_decimal(game::career_minutes_at({config.scale, config.turn_factor}, delay))},
      {"nflight", delay.disabled},
      {"scale", config.scale},
      {"turn_factor", config.turn_factor},
      {"min", kShortestCareerMinutes},
      {"max", kLongestCareerMinutes},
      {"shipped", DynObject{{"min", game::kTurnDelayMin},
                            {"max", game::kTurnDelayMax},
                            {"scale", shipped.scale},
                            {"min_floor_sec", shipped.min_floor_sec},
                            {"engine", "dna"}}}};
}

// Returns the "pacing" object inside the given settings, adding it if it is absent. The result is
// a reference into those settings, so writing to it changes what will be saved.
DynObject& pacing_member(DynObject& settings) {
  return settings.set_default("pacing", DynObject{}).ensure_object();
}

// Drops the target together with the turn factor fitted for it and puts the scale back to 1.0. The
// engine, the floor and the turn delays keep their present values. The pacer learns of it only
// when the caller runs apply_saved_pacing.
void career_time_clear(Context& context) {
  const auto edit = [](DynObject& settings) {
    DynObject& pacing = pacing_member(settings);
    for (const auto* key : {"career_minutes", "career_minutes_last", "turn_factor"}) {
      pacing.swap_remove(key);
    }
    pacing.set("scale", 1.0);
  };
  edit_or_refuse(context.settings, edit, kSaveFailed);
}

// A target needs the turn delays, so it switches them back on.
void career_time_set(Context& context, double minutes) {
  TurnDelay delay = context.pacer.turn_delay_get();
  const bool was_disabled = delay.disabled;
  // Disabled delays are rebuilt from their restore values before the fit, because the fit must be
  // made against the delays that will really apply.
  if (was_disabled) {
    delay = game::turn_delay_build(delay, delay.restore_min, delay.restore_max, false,
                                   context.pacer.pacing_lock());
  }
  const game::CareerTimeFit fit = game::career_time_fit(minutes, delay);
  // Delays and pacing are written in one edit, so a target is not saved without the delays it was
  // fitted to. The floor is set to zero and the engine to "dna" along with the fitted scale and
  // turn factor.
  const auto edit = [&](DynObject& settings) {
    if (was_disabled) settings.set("turn_delay", turn_delay_member(delay));
    pacing_member(settings).update({{"career_minutes", minutes},
                                    {"scale", fit.scale},
                                    {"turn_factor", fit.turn_factor},
                                    {"engine", "dna"},
                                    {"min_floor_sec", 0.0}});
  };
  edit_or_refuse(context.settings, edit, kSaveFailed);
  // Only the turn delay is handed over here; set_career_time passes on the pacing part afterwards
  // through apply_saved_pacing.
  context.pacer.turn_delay_put(delay);
}

Reply set_career_time(Context& context, const RouteCall& call) {
  const DynValue minutes = call.body_object()["minutes"];
  const std::scoped_lock one_change(context.changing);
  // Null switches the target off; any other value must be a number within the limits.
  if (minutes.is_null()) {
    career_time_clear(context);
  } else {
    setting_range_check(minutes, kShortestCareerMinutes, kLongestCareerMinutes,
                        "The average career time", " minutes");
    // The range check judges the value after conversion, so this also requires that the value
    // itself is a number.
    if (!minutes.is_number()) {
      return failure_detail("The average career time must be a number of minutes.", 400);
    }
    career_time_set(context, py_float(minutes));
  }
  apply_saved_pacing(context);
  return career_time_estimate(context);
}

// How long a career would take with other turn delays.
Reply career_estimate(const Context& context, const RouteCall& call) {
  const DynValue body = call.body_object();
  require_turn_delays_in_range(body["min"], body["max"]);
  if (!body["min"].is_number() || !body["max"].is_number()) {
    return failure_detail("The turn delay is a number of seconds.", 400);
  }
  // The two delays may come in either order: 5 and 2 give low 2 and high 5. The braces matter, as
  // std::minmax on a list returns values, while its two-argument form would return references to
  // temporaries that are gone by the next line.
  const auto [low, high] = std::minmax({py_float(body["min"]), py_float(body["max"])});
  const double minutes = game::pacer_engine(pacing_config_read(context).scale, low, high, false);
  return DynObject{{"success", true}, {"minutes", one_decimal(minutes)}};
}

// The speed scope.

constexpr struct {
  std::string_view name;
  // Ties an area's name in the JSON to its flag in SpeedScope. Reading, checking and saving all
  // loop over this table, so an area added here is handled by each of them.
  bool SpeedScope::*flag;
} kAreas[] = {{"career", &SpeedScope::career},
              {"dailies", &SpeedScope::dailies},
              {"social", &SpeedScope::social},
              {"other", &SpeedScope::other}};

DynObject speed_scope_member(const SpeedScope& scope) {
  DynObject areas;
  for (const auto& [name, flag] : kAreas) areas.set(name, scope.*flag);
  return areas;
}

DynObject get_speed_scope(const Context& context) {
  DynObject reply{{"success", true}};
  reply.update(speed_scope_member(context.pacer.speed_scope_get()));
  reply.set("career_time", pacing_config_read(context).career_minutes.has_value());
  return reply;
}

Reply set_speed_scope(Context& context, const RouteCall& call) {
  const DynValue body = call.body_object();
  const std::scoped_lock one_change(context.changing);
  // Starts from the scope in force, so areas the body leaves out keep their value: {"dailies":
  // false} changes that one alone. The edits go to a local copy, so a refusal halfway through
  // leaves both store and pacer untouched.
  SpeedScope scope = context.pacer.speed_scope_get();
  for (const auto& [name, flag] : kAreas) {
    if (!body.contains(name)) continue;
    if (!body[name].is_bool()) {
      return failure_detail(fmt::format("\"{}\" must be true or false.", name), 400);
    }
    scope.*flag = body[name].truthy();
  }
  commit_or_refuse(context.settings, {{"speed_scope", speed_scope_member(scope)}}, kSaveFailed);
  context.pacer.speed_scope_put(scope);
  return get_speed_scope(context);
}

}  // namespace

void add_pacing_routes(RouteTable& table, SettingsStore& settings, game::Pacer& pacer) {
  // One Context serves all these routes, which is what makes its lock cover changes made through
  // different paths. It holds references, so the store and the pacer must outlive the table's
  // routes.
  table.add_shared(Dialect::Automation, std::make_shared<Context>(settings, pacer),
                   {ROUTE(GET, "/api/settings/turn-delay", get_turn_delay_settings),
                    ROUTE(POST, "/api/settings/turn-delay", set_turn_delay_settings),
                    ROUTE(GET, "/api/settings/pacing", get_pacing_settings),
                    ROUTE(POST, "/api/settings/pacing", set_pacing_settings),
                    ROUTE(GET, "/api/settings/career-time", career_time_estimate),
                    ROUTE(POST, "/api/settings/career-time", set_career_time),
                    ROUTE(POST, "/api/settings/career-estimate", career_estimate),
                    ROUTE(GET, "/api/settings/speed-scope", get_speed_scope),
                    ROUTE(POST, "/api/settings/speed-scope", set_speed_scope)});
}

}  // namespace velmor::web
