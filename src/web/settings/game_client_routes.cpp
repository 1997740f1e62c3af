/*
 * Handles the game version override, the pause and delay floor of the request pacer, and the state
 * of the pacing lock. Version changes go to the GameVersion object and are then read back for the
 * reply. A pause request is checked in full first, then the floor is saved and handed to the
 * pacer, and last the pause is set, so a refused save leaves the pause untouched too.
 */
#include "web/settings/game_client_routes.h"

#include <cmath>

#include "core/log/log.h"
#include "core/value/value.h"
#include "game/pacing/pacer.h"
#include "game/version/game_version.h"
#include "web/routing/route_table.h"
#include "web/settings/settings_commit.h"

namespace velmor::web {
namespace {

using Context = GameClientRoutesContext;

constexpr Logger kLog("appver_io");
constexpr int kRefused = 400;
constexpr double kLongestPauseMinutes = 1440;

DynValue get_game_version(const Context& context) {
  return context.game_version.game_version_view();
}

const RequestModel kGameVersionRequest{{"app_ver", kText, ""}, {"res_ver", kText, ""}};

Reply set_game_version(const Context& context, const RouteCall& call) {
  const Fields body = call.body(kGameVersionRequest);
  // A view into the text of body, which has to outlive it. An empty app_ver is passed on as well
  // and is logged as clearing the override.
  const std::string_view app_ver = py_strip(body.text("app_ver"));
  try {
    context.game_version.set_manual(app_ver, body.text("res_ver"));
  } catch (const OsError& error) {
    // A failed write answers 500, a version that is turned down 400.
    return failure_detail("Could not save the game version: " + error.message(), 500);
  } catch (const Error& error) {
    return failure_detail(error.message(), kRefused);
  }

  if (app_ver.empty()) {
    kLog.info("cleared the manual game-version override");
  } else {
    kLog.info("manual game app_ver override set to {}", app_ver);
  }
  return get_game_version(context);
}

// Saved first, so that a refusal leaves the pacer as it was.
void set_delay_floor(const Context& context, double seconds) {
  // The floor is worked out from the request and the pacing lock before it is saved, so the stored
  // number and the one given to the pacer are the same.
  const double floor = game::min_floor_effective(seconds, context.pacer.pacing_lock());
  const auto edit = [&](DynObject& settings) {
    // Built from the stored pacing values, so that their other keys survive the change.
    DynObject pacing = settings["pacing"].truthy() ? py_dict_from(settings["pacing"]) : DynObject{};
    pacing.set("min_floor_sec", floor);
    settings.set("pacing", std::move(pacing));
  };
  edit_or_refuse(context.settings, edit, kRefused);
  context.pacer.min_floor_set(floor);
}

const RequestModel kThrottlePauseReq{
    {"resume_in_minutes", kFloat, 0.0},
    {"min_floor_sec", nullable(kFloat)},
};

Reply set_throttle_pause(const Context& context, const RouteCall& call) {
  const Fields body = call.body(kThrottlePauseReq);
  const double minutes = body.number("resume_in_minutes");
  // NaN needs its own test, as both comparisons are false for it; infinity is caught by the upper
  // limit.
  if (std::isnan(minutes) || minutes < 0 || minutes > kLongestPauseMinutes) {
    return failure_detail("The pause must be a number from 0.0 to 1440.0 minutes.", kRefused);
  }
  if (!std::isfinite(body.number("min_floor_sec"))) {
    return failure_detail("The floor must be a number of seconds.", kRefused);
  }

  if (body.has("min_floor_sec")) set_delay_floor(context, body.number("min_floor_sec"));
  // Zero minutes gives 0 instead of the present time. With the clock at 1000, 1.5 minutes gives
  // 1090.
  const double paused_until = minutes == 0 ? 0 : context.clock.now() + minutes * 60;
  context.pacer.throttle_pause_set(paused_until);
  return DynObject{{"success", true}, {"paused_until", paused_until}};
}

DynObject get_pacing_lock(const Context& context) {
  DynObject reply{{"success", true}};
  reply.update(game::pacing_lock_status(context.pacer.pacing_lock()).members());
  return reply;
}

}  // namespace

void add_game_client_routes(RouteTable& table, GameClientRoutesContext context) {
  table.add(Dialect::Automation, context,
            {
                ROUTE(GET, "/api/game-version", get_game_version),
                ROUTE(POST, "/api/game-version", set_game_version),
                ROUTE(POST, "/api/settings/throttle-pause", set_throttle_pause),
                ROUTE(GET, "/api/settings/pacing-lock", get_pacing_lock),
            });
}

}  // namespace velmor::web
