/*
 * Serves pairs of read and write handlers for the scenario, veterans, independent training, daily
 * races, team trials and Discord pings. The readers turn stored values into a usable view, with
 * defaults for what is missing. The writers validate the body, collect changes under the store's
 * own key names, which in several cases differ from the request's, and commit them in one call as
 * the last step before the reply, so a refused field leaves the rest of the same request unsaved.
 */
#include "web/settings/play_settings_routes.h"

#include "core/json/json.h"
#include "core/ranges.h"
#include "core/settings/setting_values.h"
#include "core/value/value.h"
#include "data/tables/parfait_items.h"
#include "services/notifications/ping_settings.h"
#include "web/routing/route_table.h"
#include "web/settings/settings_commit.h"
#include "web/validation/json_body.h"

namespace velmor::web {
namespace {

using Context = PlaySettingsRoutesContext;

// A choice as it is stored: in lower case, and `blank` when none was typed.
std::string chosen_word(std::string_view text, std::string_view blank) {
  // Text of blanks alone counts as not typed. With blank set to moonlight, "  " gives moonlight
  // and " Jupiter " gives jupiter.
  const std::string_view word = py_strip(text);
  return to_lower(word.empty() ? blank : word);
}

// Scenario.

DynObject scenario_view(i64 id) { return {{"success", true}, {"scenario_id", id}}; }

DynObject get_scenario_setting(const Context& context) {
  return scenario_view(current_scenario_id(context.settings));
}

const RequestModel kScenarioSettingReq{{"scenario_id", kInt, 0}};

Reply set_scenario_setting(const Context& context, const RouteCall& call) {
  // A body without an id reads as 0, the model's default, which is outside the ids that the
  // message below names.
  const i64 id = call.body(kScenarioSettingReq).integer("scenario_id");
  if (!is_scenario_id(id)) {
    return failure_detail(
        "scenario_id must be 1 (URA), 2 (Unity Cup), 3 (Grand Live), 4 (MANT) or 5 (Grand "
        "Masters)");
  }
  commit_or_refuse(context.settings, {{"scenario_id", id}});
  return scenario_view(id);
}

// Veterans.

DynObject get_veterans_settings(const Context& context) {
  // The named snapshot keeps the settings alive for the reference below, and makes the whole reply
  // describe one state of the store.
  const SettingsSnapshot snapshot = context.settings.snapshot();
  const DynValue& settings = *snapshot;
  // auto_delete_max passes through auto_delete_max_read here and on saving, so a value already in
  // the store is shown by the same rule that a new one is stored by.
  return {
      {"auto_delete_session_on_full", settings["veterans_auto_delete_session_on_full"].truthy()},
      {"auto_delete_max", auto_delete_max_read(settings["veterans_auto_delete_max"])},
      {"auto_delete_max_limit", kAutoDeleteMaxLimit},
      {"parent_rule",
       parent_rule_is_relaxed(settings["veterans_parent_rule"]) ? "relaxed" : "strict"}};
}

// The two cull fields are checked, but nothing stores them.
const RequestModel kVeteransSettingsExtReq{
    {"auto_delete_session_on_full", nullable(kBool)},
    {"auto_cull_enabled", nullable(kBool)},
    {"auto_cull_threshold", nullable(kInt)},
    {"auto_delete_max", nullable(kInt)},
    {"parent_rule", nullable(kText)},
};

Reply set_veterans_settings(const Context& context, const RouteCall& call) {
  const Fields body = call.body(kVeteransSettingsExtReq);
  DynObject changes;
  take_field(changes, "veterans_auto_delete_session_on_full", body, "auto_delete_session_on_full");
  if (body.has("parent_rule")) {
    // Case and outer blanks are forgiven, so " Relaxed " is stored as relaxed. A blank rule is
    // refused here; it does not stand for a default as a blank race focus does.
    const std::string rule = ascii_lower(str_trim(body.text("parent_rule")));
    if (!is_one_of(rule, "strict", "relaxed")) {
      return failure_detail("parent_rule must be 'strict' or 'relaxed'");
    }
    changes.set("veterans_parent_rule", rule);
  }
  if (body.has("auto_delete_max")) {
    changes.set("veterans_auto_delete_max", auto_delete_max_read(body.integer("auto_delete_max")));
  }
  commit_or_refuse(context.settings, changes);
  return success_reply();
}

// Independent Training.

DynObject get_it_resume_settings(const Context& context) {
  const SettingsSnapshot settings = context.settings.snapshot();
  // auto_resume is on while its key is missing, delete_blocking_career is off; the first therefore
  // needs a lookup with a default, where truthy() alone would give false.
  return {{"auto_resume", py_dict_get(*settings, "it_auto_resume", true).truthy()},
          {"delete_blocking_career", (*settings)["it_delete_blocking_career"].truthy()}};
}

const RequestModel kItResumeSettingsReq{
    {"auto_resume", nullable(kBool)},
    {"delete_blocking_career", nullable(kBool)},
};

Reply set_it_resume_settings(const Context& context, const RouteCall& call) {
  const Fields body = call.body(kItResumeSettingsReq);
  DynObject changes;
  take_field(changes, "it_auto_resume", body, "auto_resume");
  take_field(changes, "it_delete_blocking_career", body, "delete_blocking_career");
  commit_or_refuse(context.settings, changes);
  return success_reply();
}

// Daily races.

constexpr std::string_view kDefaultRaceFocus = "moonlight";

// 0 stands for the highest that is open.
bool is_race_difficulty(i64 difficulty) { return difficulty >= 0 && difficulty <= 4; }

DynObject get_dailies_settings(const Context& context) {
  const SettingsSnapshot snapshot = context.settings.snapshot();
  const DynValue& settings = *snapshot;
  // A stored value that cannot be read as an integer, or that lies outside 0 to 4, such as 7, is
  // shown as 0.
  const i64 difficulty = try_int(settings["daily_race_difficulty"]).value_or(0);
  return {{"success", true},
          {"daily_race_focus", py_str_or(settings["daily_race_focus"], kDefaultRaceFocus)},
          {"daily_race_difficulty", is_race_difficulty(difficulty) ? difficulty : 0},
          {"daily_race_use_parfait", settings["daily_race_use_parfait"].truthy()},
          {"legend_race_use_parfait", settings["legend_race_use_parfait"].truthy()}};
}

const RequestModel kDailiesSettingsReq{
    {"daily_race_focus", nullable(kText)},
    {"daily_race_difficulty", nullable(kInt)},
    {"daily_race_use_parfait", nullable(kBool)},
    {"legend_race_use_parfait", nullable(kBool)},
};

Reply set_dailies_settings(const Context& context, const RouteCall& call) {
  const Fields body = call.body(kDailiesSettingsReq);
  // An absent focus reads as blank and passes the check as moonlight, so a request may change one
  // of the other fields alone.
  const std::string focus = chosen_word(body.text("daily_race_focus"), kDefaultRaceFocus);
  if (!is_one_of(focus, "moonlight", "jupiter")) {
    return failure_detail("daily_race_focus must be one of ('', 'moonlight', 'jupiter')");
  }
  if (!is_race_difficulty(body.integer("daily_race_difficulty"))) {
    return failure_detail("daily_race_difficulty must be 0 (highest open) or 1-4");
  }

  DynObject changes;
  // focus holds moonlight even when none was sent, so without this test a request about parfaits
  // would reset the stored choice.
  if (body.has("daily_race_focus")) changes.set("daily_race_focus", focus);
  for (const auto* key :
       {"daily_race_difficulty", "daily_race_use_parfait", "legend_race_use_parfait"}) {
    take_field(changes, key, body, key);
  }
  commit_or_refuse(context.settings, changes);
  return success_reply();
}

// Team Trials.

constexpr std::string_view kDefaultRpMode = "full";

DynObject get_team_trials_settings(const Context& context) {
  const SettingsSnapshot snapshot = context.settings.snapshot();
  const DynValue& settings = *snapshot;
  const i64 item_id = py_int_or_zero(settings["team_trials_parfait_item_id"]);
  // ready needs an item id above 0 or at least one parfait item in master.mdb. The id is tested
  // first, so the file is not read when an item has been chosen.
  return {{"success", true},
          {"use_parfait", settings["team_trials_use_parfait"].truthy()},
          {"rp_mode", py_str_or(settings["team_trials_rp"], kDefaultRpMode)},
          {"parfait_item_id", item_id},
          {"ready", item_id > 0 || !data::parfait_item_ids_read(context.master_mdb()).empty()}};
}

const RequestModel kTeamTrialsSettingsReq{
    {"use_parfait", nullable(kBool)},
    {"parfait_item_id", nullable(kInt)},
    {"rp_mode", nullable(kText)},
};

Reply set_team_trials_settings(const Context& context, const RouteCall& call) {
  const Fields body = call.body(kTeamTrialsSettingsReq);
  // An id can pass the model as an integer and still not fit as_int; it is refused before
  // take_field could store it.
  if (body.has("parfait_item_id") && !body["parfait_item_id"].as_int()) {
    return failure_detail("parfait_item_id is too large to be an item id");
  }
  const std::string rp_mode = chosen_word(body.text("rp_mode"), kDefaultRpMode);
  if (!is_one_of(rp_mode, "any", "full")) return failure_detail("rp_mode must be 'any' or 'full'");

  DynObject changes;
  take_field(changes, "team_trials_use_parfait", body, "use_parfait");
  take_field(changes, "team_trials_parfait_item_id", body, "parfait_item_id");
  // As with the race focus, the default that passed the check is not stored when no rp_mode was
  // sent.
  if (body.has("rp_mode")) changes.set("team_trials_rp", rp_mode);
  commit_or_refuse(context.settings, changes);
  return success_reply();
}

// Discord pings.

DynObject get_discord_ping_settings(const Context& context) {
  const SettingsSnapshot settings = context.settings.snapshot();
  DynArray conditions;
  for (const auto& [key, label, has_filter] : services::kPingKinds) {
    conditions.push_back(DynObject{{"key", key}, {"label", label}, {"has_filter", has_filter}});
  }
  // The stored pings go through spark_ping_settings, as they do on saving, so both directions
  // share one form.
  return {{"success", true},
          {"pings", services::spark_ping_settings((*settings)["discord_pings"])},
          {"conditions", std::move(conditions)},
          {"user_id", py_str_or_empty((*settings)["discord_ping_user_id"])}};
}

// Neither field is nullable: one that is left out takes its default, and the save writes both. A
// request with pings alone therefore stores an empty user_id.
const RequestModel kDiscordPingSettingsReq{
    {"pings", kObject, DynObject{}},
    {"user_id", kText, ""},
};

Reply set_discord_ping_settings(const Context& context, const RouteCall& call) {
  const Fields body = call.body(kDiscordPingSettingsReq);
  const DynObject changes{{"discord_pings", services::spark_ping_settings(body["pings"])},
                          {"discord_ping_user_id", py_strip(body.text("user_id"))}};
  // Tested on the dumped JSON, so a lone surrogate is found in nested ping settings as well as in
  // user_id, and before the store is touched.
  if (contains(json_dumps(changes), kLoneSurrogateMark)) {
    return failure_detail("The ping settings hold a character that is not valid text.");
  }
  commit_or_refuse(context.settings, changes);
  return success_reply();
}

}  // namespace

void add_play_settings_routes(RouteTable& table, PlaySettingsRoutesContext context) {
  table.add(Dialect::Automation, std::move(context),
            {
                ROUTE(GET, "/api/settings/scenario", get_scenario_setting),
                ROUTE(POST, "/api/settings/scenario", set_scenario_setting),
                ROUTE(GET, "/api/settings/veterans", get_veterans_settings),
                ROUTE(POST, "/api/settings/veterans", set_veterans_settings),
                ROUTE(GET, "/api/settings/independent-training", get_it_resume_settings),
                ROUTE(POST, "/api/settings/independent-training", set_it_resume_settings),
                ROUTE(GET, "/api/settings/dailies", get_dailies_settings),
                ROUTE(POST, "/api/settings/dailies", set_dailies_settings),
                ROUTE(GET, "/api/settings/team-trials", get_team_trials_settings),
                ROUTE(POST, "/api/settings/team-trials", set_team_trials_settings),
                ROUTE(GET, "/api/settings/discord/pings", get_discord_ping_settings),
                ROUTE(POST, "/api/settings/discord/pings", set_discord_ping_settings),
            });
}

}  // namespace velmor::web
