/*
 * Answers race questions for a career: its objectives, the races a plan would enter, fan farming
 * and the route of a card. Each handler reads its parameters, gathers game data, settings or files
 * afresh for that call, and leaves the reckoning to the career and data functions. The objectives
 * routes share objectives_for, with parents looked up first when a plan names them. The apply
 * route alone changes a preset: it books races in one store update and checks the stored result
 * for conflicts afterwards.
 */
#include "web/races/race_routes.h"

#include "accounts/home/dashboard_state.h"
#include "accounts/state/account_state_file.h"
#include "career/planning/race_planning.h"
#include "career/races/race_schedule.h"
#include "core/log/log.h"
#include "core/settings/setting_values.h"
#include "core/settings/settings_store.h"
#include "core/text/text.h"
#include "core/value/value.h"
#include "data/files/data_files.h"
#include "data/routes/career_route.h"
#include "data/snapshot/game_data_snapshot.h"
#include "roster/parents/parent_list.h"
#include "roster/presets/preset_store.h"
#include "web/routing/route_table.h"

namespace velmor::web {
namespace {

constexpr Logger kLog("races");

// Inherits the sources so that handlers reach them as direct members; it adds nothing of its own.
struct Context : RaceRouteSources {};

// Reads the file on each call, so a changed file takes effect with the next request. A file that
// cannot be read gives null.
DynValue card_aptitudes_read(const Context& context) {
  return data::data_json_file_read(
             data::data_file_path(context.base_folder, data::file::kCardAptitudes))
      .value_or(DynValue());
}

const RequestModel kRacesQuery{{"card_id", kInt, 0}, {"scenario_id", kInt, 0}};

// Objectives.

DynValue objectives_for(const Context& context, const RouteCall& call, const DynArray& parents,
                        bool force_g1, i64 scenario_id) {
  // Holding the snapshot in a local keeps the objectives alive until the reply is built, even if
  // newer game data arrives meanwhile.
  const data::SharedGameData game = context.game_data.current();
  return career::aptitudes_reply(
      {.career_objectives = game->career_objectives,
       .card_aptitudes = card_aptitudes_read(context),
       .race_rows = career::race_planning_rows_read(context.base_folder)},
      call.path_text("card_id"), parents, force_g1, scenario_id);
}

DynValue get_career_objectives(const Context& context, const RouteCall& call) {
  const Fields query = call.parameters({{"force_g1", kBool, false}, {"scenario_id", kInt, 0}});
  return objectives_for(context, call, {}, query.flag("force_g1"), query.integer("scenario_id"));
}

// The ids of the parents asked for, in order; 0 and what is no number are left out.
std::vector<i64> requested_parent_ids(const DynValue& parents) {
  std::vector<i64> ids;
  for (const DynValue& parent : parents.items()) {
    std::optional<i64> id;
    try {
      // An entry is either an object with an instance_id or a bare value. The list 12, "x", 0 and
      // an object with instance_id 7 gives 12 and 7.
      id = parent.is_object() ? py_int_or_zero(parent["instance_id"]) : py_int(parent);
    } catch (const Error& error) {
      // These two kinds mean that the value is no number, which skips the entry. Other errors are
      // real failures and go on to the caller.
      if (error.kind() != "TypeError" && error.kind() != "ValueError") throw;
    }
    if (id && *id != 0) ids.push_back(*id);
  }
  return ids;
}

// The account's own parents of those ids; a borrowed parent is never among them.
DynArray parents_resolve(const Context& context, const std::vector<i64>& ids) {
  // Must stay in scope for the whole method, because the map below stores pointers into this
  // array.
  const std::optional<DynArray> own =
      roster::own_parents_of(context.dashboard.home_data_snapshot());
  if (ids.empty() || !own) return {};
  std::map<i64, const DynValue*> by_id;
  for (const DynValue& parent : *own) {
    // If two parents had the same id, the later one would win.
    by_id[py_int_or_zero(py_dict_get(parent, "instance_id"))] = &parent;
  }
  DynArray found;
  // Follows the order of the request. An unknown id is skipped, and an id asked for twice gives
  // its parent twice.
  for (const i64 id : ids) {
    if (const auto parent = by_id.find(id); parent != by_id.end()) found.push_back(*parent->second);
  }
  return found;
}

DynValue plan_career_objectives(const Context& context, const RouteCall& call) {
  const Fields body = call.body(
      {{"parents", nullable(kList)}, {"force_g1", kBool, false}, {"scenario_id", kInt, 0}});
  const std::vector<i64> ids = requested_parent_ids(body["parents"]);
  const DynArray parents = parents_resolve(context, ids);
  DynValue reply =
      objectives_for(context, call, parents, body.flag("force_g1"), body.integer("scenario_id"));
  // The two counts let the caller see that parents were left out: three ids of which one is not
  // the account's own give 3 and 2.
  reply.set("parents_requested", ids.size());
  reply.set("parents_resolved", parents.size());
  return reply;
}

i64 conflict_scenario(const Context& context, i64 scenario_id) {
  // A scenario of 0 means none was given, and the one in the settings takes its place.
  return scenario_id != 0 ? scenario_id : current_scenario_id(context.settings);
}

Reply apply_career_objectives(const Context& context, const RouteCall& call) {
  const Fields body =
      call.body({{"fillers", kList, DynArray{}}, {"preset_name", kText}, {"scenario_id", kInt, 0}});
  const std::string& name = body.text("preset_name");
  const auto missing = [&] { return failure_detail(fmt::format("Preset '{}' missing", name)); };
  // An early answer that saves loading the race files. The update below decides again, since the
  // preset may be deleted in between.
  if (!context.presets.get_cached(name)) return missing();

  const auto tables = career::race_game_data_load(context.base_folder);
  const DynArray rows = career::race_planning_rows_read(context.base_folder);
  // Both are filled inside the update callback and used after it, so they are declared out here.
  career::FillerBooking booking;
  DynValue stored;
  // Read, change and store in one step, so that no other save in between is lost.
  const bool found = context.presets
                         .update(name,
                                 [&](DynValue& preset) {
                                   booking = career::race_fillers_book(preset, *tables, rows,
                                                                       body["fillers"].items());
                                   // Copied within the update, so the conflict check sees this
                                   // very booking and not a later save.
                                   stored = preset;
                                 })
                         .has_value();
  if (!found) return missing();

  DynArray conflicts;
  // The booking is already stored at this point, so a failed check must not make the request look
  // failed. It is logged, and the reply then has an empty conflict list.
  try {
    // A card id in the path that is no number counts as 0.
    const i64 card = try_parse_int(py_strip(call.path_text("card_id"))).value_or(0);
    for (std::string& conflict : career::schedule_conflicts(
             *tables, stored, card, conflict_scenario(context, body.integer("scenario_id")))) {
      conflicts.push_back(std::move(conflict));
    }
  } catch (const Error& error) {
    kLog.warn("schedule conflict check failed: {}", error.message());
    conflicts.clear();
  }
  return DynObject{{"success", true},
                   {"added", std::move(booking.added)},
                   {"skipped", std::move(booking.skipped)},
                   {"replaced", booking.replaced},
                   {"conflicts", std::move(conflicts)},
                   {"extra_race_list", std::move(booking.extra_race_list)}};
}

// The race plan of a new career.

DynValue last_agenda_of(const Context& context, const std::string& slug) {
  // Checked before the slug is used to read an account state. An unsuitable slug, a failed read
  // and an agenda that is no object all give null.
  if (!text_len_ok(slug)) return {};
  const DynValue agenda = attempt([&] {
                            return context.account_states.account_state_read(slug)["last_agenda"];
                          }).value_or(DynValue());
  return agenda.is_object() ? agenda : DynValue();
}

DynValue get_entered_races(const Context& context, const RouteCall& call) {
  const Fields query = call.parameters(
      {{"card_id", kInt, 0}, {"scenario_id", kInt, 0}, {"booked", kText, ""}, {"slug", kText, ""}});
  // The snapshot stays in a local because the settings are read through it, and one request then
  // sees one set of values.
  const SettingsSnapshot settings = context.settings.snapshot();
  const career::FillSettings fill = career::fill_settings_read(*settings);
  const std::vector<i64> booked = career::int_list_parse(query.text("booked"));
  DynValue next =
      career::race_plan_preview(context.base_folder, card_aptitudes_read(context), fill,
                                query.integer("card_id"), query.integer("scenario_id"), booked);
  std::string slug = query.text("slug");
  // The request's slug comes first. The callback may be unset, so it is tested before the call.
  if (slug.empty() && context.active_slug) slug = context.active_slug();
  // Must be read before next is moved into the reply. No preview means that the races are left to
  // be chosen automatically.
  const bool automatic = next.is_null();
  return DynObject{{"success", true},
                   {"training", fill.independent ? "independent" : "algorithmic"},
                   {"fill_kind", fill.fill_kind},
                   {"auto", automatic},
                   {"next", std::move(next)},
                   {"last", last_agenda_of(context, slug)},
                   {"slug", slug}};
}

DynValue get_fan_farm_races(const Context& context, const RouteCall& call) {
  const Fields query = call.parameters(
      {{"card_id", kInt, 0}, {"scenario_id", kInt, 0}, {"booked", kText, ""}, {"mode", kText, ""}});
  // Taken once, so the whole calculation works from the same settings.
  const SettingsSnapshot settings = context.settings.snapshot();
  return career::fan_farm_races_build(context.base_folder, *settings, card_aptitudes_read(context),
                                      {.card_id = query.integer("card_id"),
                                       .scenario_id = query.integer("scenario_id"),
                                       .booked = query.text("booked"),
                                       .mode = query.text("mode")});
}

DynValue get_race_objectives(const Context& context, const RouteCall& call) {
  const Fields query = call.parameters(kRacesQuery);
  const i64 card_id = query.integer("card_id");
  const i64 scenario_id = query.integer("scenario_id");
  try {
    const auto tables = career::race_game_data_load(context.base_folder);
    DynValue route = data::career_route_for_card(*tables, card_id, scenario_id);
    // The route object itself becomes the reply, with the request's ids added to it.
    route.set("success", true);
    route.set("card_id", card_id);
    route.set("scenario_id", scenario_id);
    return route;
  } catch (const Error& error) {
    // The failure reply keeps the two lists, empty, so that a reader can go through them without
    // first testing for success.
    kLog.warn("career objectives lookup failed: {}", error.message());
    return DynObject{{"success", false},
                     {"supported", false},
                     {"mandatory", DynArray{}},
                     {"fan_goals", DynArray{}}};
  }
}

}  // namespace

void add_race_routes(RouteTable& table, const RaceRouteSources& sources) {
  table.add(Dialect::Data, Context{sources},
            {ROUTE(GET, "/api/career-objectives/{card_id}", get_career_objectives),
             ROUTE(POST, "/api/career-objectives/{card_id}/plan", plan_career_objectives),
             ROUTE(POST, "/api/career-objectives/{card_id}/apply", apply_career_objectives),
             ROUTE(GET, "/api/races/entered", get_entered_races),
             ROUTE(GET, "/api/races/fan-farm", get_fan_farm_races),
             ROUTE(GET, "/api/races/objectives", get_race_objectives)});
}

}  // namespace velmor::web
