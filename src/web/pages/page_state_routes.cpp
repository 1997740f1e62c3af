/*
 * Answers the page's read requests from the bot's context and the scenario tables. The status
 * reply combines the bot with the training mode from the saved preferences, while the scenario
 * list needs no bot at all.
 */
#include "web/pages/page_state_routes.h"

#include "career/state/scenario.h"
#include "control/bot_control.h"
#include "control/status/status_document.h"
#include "web/pages/page_settings_routes.h"
#include "web/routing/route_table.h"

namespace velmor::web {
namespace {

struct Context {
  const control::BotControl& bot;
};

DynObject ui2_status(const Context& context) {
  const DynObject prefs = ui2_prefs_read(context.bot.context.settings.snapshot()->members());
  return control::ui2_status_build(context.bot, prefs["training_mode"]);
}

DynObject ui2_setupdata(const Context& context) {
  const data::SharedGameData data = context.bot.context.game_data.current();
  return {{"success", true},
          {"card_aptitudes", data->card_aptitudes},
          {"support_hints", data->support_hint_skills}};
}

DynObject ui2_scenarios() {
  DynArray scenarios;
  // Ids are taken to run from 1 without gaps: the loop stops at the first id that has no kind, so
  // a scenario after a gap would not be listed.
  for (i64 id = 1; career::scenario_kind_of(id); ++id) {
    scenarios.push_back(DynObject{{"id", id}, {"name", career::scenario_name_of(id).name}});
  }
  return {{"success", true}, {"scenarios", std::move(scenarios)}};
}

}  // namespace

void add_page_state_routes(RouteTable& table, const control::BotControl& bot) {
  table.add(
      Dialect::Automation, Context{bot},
      {ROUTE(GET, "/api/ui2/status", ui2_status), ROUTE(GET, "/api/ui2/setupdata", ui2_setupdata),
       ROUTE(GET, "/api/ui2/scenarios", ui2_scenarios)});
}

}  // namespace velmor::web
