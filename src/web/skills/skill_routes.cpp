/*
 * Lists skills, training factors and rank grades, and plans skill purchases from the current
 * selection. The listings read snapshots of the game data; an empty skill list triggers a rebuild
 * from master.mdb within the same request. The planning routes first find the preset named in the
 * query, then combine it with the dashboard's selection into a setup, and pass that with the skill
 * data to the roster code. One Context is shared by the handlers, so the skill categories are
 * cached between requests.
 */
#include "web/skills/skill_routes.h"

#include <algorithm>
#include <cmath>

#include "accounts/home/dashboard_state.h"
#include "core/json/json.h"
#include "core/log/log.h"
#include "core/ranges.h"
#include "core/settings/setting_values.h"
#include "core/value/value.h"
#include "data/queries/skill_conditions.h"
#include "data/service/game_data_service.h"
#include "data/snapshot/snapshot_cache.h"
#include "data/tables/rank_grades.h"
#include "roster/presets/preset_store.h"
#include "roster/skill_pick/rank_plan.h"
#include "roster/skill_pick/skill_suggestions.h"
#include "roster/skills/skill_listings.h"
#include "roster/snapshots/current_selection.h"
#include "web/routing/route_table.h"

namespace velmor::web {
namespace {

constexpr Logger kLog("skills");

// Throws when master.mdb cannot be read.
DynValue skill_categories_load(const data::GameDataService& game_data) {
  // The database is a temporary, opened read-only, and lasts just until this expression has been
  // evaluated.
  return data::skill_condition_read(
      data::Database(game_data.master_mdb_path(), data::Database::Mode::ReadOnly));
}

// The loader of the categories captures this object's address, so a Context must stay where it was
// built: a copy or a move would leave the loader pointing at the old one. It is therefore
// constructed in place by make_shared and handed on by pointer.
struct Context : SkillRouteSources {
  explicit Context(const SkillRouteSources& sources)
      : SkillRouteSources(sources), categories(game_data.holder(), [this](const Path&) {
          return skill_categories_load(game_data);
        }) {}

  data::SnapshotCache<DynValue> categories;
};

// Listings.

DynObject no_skills(std::string detail) {
  // Still reported as a success: the empty list is the answer, and the detail tells the user why
  // it is empty.
  return {{"success", true}, {"skills", DynArray{}}, {"detail", std::move(detail)}};
}

// Separates a file that could not be accessed, where the error is quoted, from one that was not
// found, where the path that was tried is shown.
std::string missing_master_text(const DynObject& status) {
  if (status["access_error"].truthy()) {
    return fmt::format(
        "Velmor can't read master.mdb ({}). Fix the path on the Setup page, then press GENERATE.",
        status["access_error"]);
  }
  return fmt::format(
      "The game's master.mdb wasn't found at {}. Set the correct path on the Setup page and press "
      "GENERATE - until then no skills can be listed or bought.",
      status["master_mdb_path"]);
}

// Checks that master.mdb exists, builds the data, then reads the names again from the new
// snapshot. A missing file, a failed build and a build without skills each end in an empty list
// with its own detail.
DynObject rebuilt_skill_list(data::GameDataService& game_data) {
  if (const DynObject status = game_data.status(); !status["exists"].truthy()) {
    return no_skills(missing_master_text(status));
  }
  DynArray names;
  try {
    const data::DataBuildResult build = game_data.generate();
    // A build can report failure without throwing. Throwing here keeps the names from being read
    // after such a build.
    if (!build.succeeded()) throw runtime_error(py_str(build.status["detail"]));
    names = roster::skill_names_distinct(game_data.current()->skill_data);
  } catch (const Error& error) {
    return no_skills("Could not rebuild the skill list from master.mdb: " + error.message());
  }
  if (names.empty()) {
    return no_skills(
        "master.mdb was read but produced no skills. It may be from an older game version - open "
        "the game once to update it, then press GENERATE on the Setup page.");
  }
  log_print("[+] Skill list was empty - rebuilt {} skills from master.mdb.", names.size());
  return {{"success", true}, {"skills", std::move(names)}};
}

DynObject get_skills(const Context& context, const RouteCall& call) {
  const bool with_meta = call.parameters({{"meta", kBool, false}}).flag("meta");
  // The snapshot is taken once and held, so that names, costs and meta come from the same data
  // even if a build replaces the current one meanwhile.
  const data::SharedGameData data = context.game_data.current();
  DynArray names = roster::skill_names_distinct(data->skill_data);
  // The rebuilt reply carries names only, so a client must cope with costs and meta being absent,
  // even when it asked for meta.
  if (names.empty()) return rebuilt_skill_list(context.game_data);

  DynObject reply{{"success", true},
                  {"skills", std::move(names)},
                  {"costs", roster::skill_costs_by_name(data->skill_data)}};
  if (with_meta) reply.set("meta", roster::skill_meta_by_name(data->skill_data));
  return reply;
}

DynObject get_skill_kinds(const Context& context) {
  DynObject reply{{"success", true}};
  reply.update(roster::skill_kinds_listing(*context.skill_data.current()));
  return reply;
}

DynObject get_skill_categories(Context& context) {
  try {
    return {{"success", true}, {"categories", *context.categories.current()}};
  } catch (const Error& error) {
    // The empty categories object keeps the member present for a client that reads it without
    // looking at success.
    return {{"success", false}, {"detail", error.message()}, {"categories", DynObject{}}};
  }
}

DynObject get_training_factors(const Context& context) {
  return {{"success", true},
          {"groups", roster::factor_name_groups(context.game_data.current()->factor_map)}};
}

DynObject get_rank_thresholds(const Context& context) {
  DynArray rows;
  for (const auto& [label, min, max] :
       data::rank_thresholds_load(context.game_data.base_folder())) {
    rows.push_back(DynObject{{"min_value", min}, {"max_value", max}, {"label", label}});
  }
  // The count must stay ahead of the thresholds: a braced list is evaluated from left to right,
  // and the later move takes the contents of rows.
  return {{"success", true}, {"count", rows.size()}, {"thresholds", std::move(rows)}};
}

// Planning.

// Null when the query names no preset that we have.
DynValue queried_preset(const Context& context, const RouteCall& call) {
  const std::string name = call.query_text("preset").value_or("");
  return name.empty() ? std::nullopt : context.presets.find_by_name(name);
}

DynValue setup_of(const Context& context, const DynValue& preset) {
  // The lock is held until the selection has been read, because the selection, home data and
  // parents are passed straight from the shared cache. Parents that are not held are passed as a
  // null pointer, which keeps them distinct from an empty list.
  const auto cache = context.dashboard.lock();
  return roster::current_selection_read(preset, cache->selection, cache->home_data,
                                        cache->parents_held ? &cache->parents : nullptr);
}

roster::SkillPickOptions pick_for_rank_query(const RouteCall& call) {
  const Fields query = call.parameters({{"style", kText, "auto"},
                                        {"distance", kText, "auto"},
                                        {"surface", kText, "auto"},
                                        {"pool", kText, "auto"},
                                        {"exclude", kText, ""},
                                        {"limit", kInt, roster::kDefaultPickLimit},
                                        {"min_per_sp", kText, ""}});
  // The excluded names arrive as JSON text inside one query parameter, so they are parsed before
  // being trimmed into a list.
  const DynValue excluded = try_json_loads(query.text("exclude"));
  roster::SkillPickOptions options{
      .style = query.text("style"),
      .distance = query.text("distance"),
      .surface = query.text("surface"),
      .pool = query.text("pool"),
      .exclude = roster::json_trimmed_str_list(excluded),
      .limit = std::clamp<i64>(query.integer("limit"), 0, roster::kMaxPickLimit)};
  // Text that is no number falls back to -1 and so fails the test below, as do negative and
  // non-finite values; min_per_sp then keeps its default. "0" passes and is set, "-2" is not.
  const double least = try_float(query["min_per_sp"]).value_or(-1);
  if (std::isfinite(least) && least >= 0) options.min_per_sp = least;
  return options;
}

DynValue pick_skills_for_rank(const Context& context, const RouteCall& call) {
  const roster::SkillPickOptions options = pick_for_rank_query(call);
  const DynValue preset = queried_preset(context, call);
  const DynValue setup = setup_of(context, preset);
  DynValue plan = roster::skill_plan_input_build(
      *context.skill_data.current(), *context.game_data.current(),
      {setup, preset, options, current_scenario_id(context.settings)});
  // Added from the preset after the plan is built, as the plan's input is given the preset but its
  // result is not relied on to carry this summary.
  plan.set("auto", roster::skill_pick_auto_summary(preset));
  return plan;
}

// Keeps only the filters that hold more than whitespace, so an empty object means that no
// narrowing was asked for. " Turf " is stored as "Turf"; its case is kept for the reply.
DynObject queried_filters(const RouteCall& call) {
  DynObject filters;
  for (const auto* key : {"surface", "distance", "style"}) {
    const std::string value(py_strip(call.query_text(key).value_or("")));
    if (!value.empty()) filters.set(key, value);
  }
  return filters;
}

// Without the categories the names stay as they are, and the note says so.
void narrow(Context& context, const DynObject& filters, std::vector<std::string>& names,
            std::string& note) {
  std::vector<roster::SkillCategoryFilter> wanted;
  // Lowercased only for the comparison, so the filters echoed to the client keep the case they
  // were sent in.
  for (const auto& [key, value] : filters) wanted.push_back({key, to_lower(value.text())});
  try {
    // The categories are fetched before the names are moved into the filter, so when they cannot
    // be read the full list is still there to return.
    const auto categories = context.categories.current();
    names = roster::skill_category_filter(std::move(names), *categories, wanted);
  } catch (const Error& error) {
    kLog.warn("suggest filter: categories unavailable: {}", error.message());
    if (!note.empty()) note += ' ';
    note +=
        "The surface/distance/style filter could not be applied (the skill categories could not "
        "be read), so this list is not narrowed.";
  }
}

DynObject suggest_skill_buy_list(Context& context, const RouteCall& call) {
  const DynValue setup = setup_of(context, queried_preset(context, call));
  const i64 scenario_id = current_scenario_id(context.settings);
  roster::SuggestedSkills skills = roster::suggested_skill_list(
      *context.skill_data.current(), roster::skill_setup_read(setup, scenario_id));

  const DynObject filters = queried_filters(call);
  std::string note = setup["note"].text();
  if (!filters.empty()) narrow(context, filters, skills.names, note);
  // Narrowing may have dropped names, so the event list is cut down to those still suggested.
  // Without this the reply could mark a skill as coming from an event that its own list does not
  // contain.
  std::erase_if(skills.from_events,
                [&](const std::string& name) { return !contains(skills.names, name); });

  DynObject reply{{"success", true},
                  {"skills", skills.names},
                  {"scenario_id", scenario_id},
                  {"card_id", setup["card_id"]},
                  {"talent_level", setup["talent_level"]},
                  {"support_card_ids", setup["support_card_ids"]},
                  {"parents", setup["parents"]},
                  {"note", note}};
  // Filters and event skills are left out of the reply when empty, so a client must treat a
  // missing member as none.
  if (!filters.empty()) reply.set("filters", filters);
  if (!skills.from_events.empty()) reply.set("from_events", skills.from_events);
  return reply;
}

}  // namespace

void add_skill_routes(RouteTable& table, const SkillRouteSources& sources) {
  table.add_shared(
      Dialect::Data, std::make_shared<Context>(sources),
      {ROUTE(GET, "/api/skills", get_skills), ROUTE(GET, "/api/skills/kinds", get_skill_kinds),
       ROUTE(GET, "/api/skills/categories", get_skill_categories),
       ROUTE(GET, "/api/skills/pick-for-rank", pick_skills_for_rank),
       ROUTE(GET, "/api/skills/suggest-buy-list", suggest_skill_buy_list),
       ROUTE(GET, "/api/training/factors", get_training_factors),
       ROUTE(GET, "/api/rank-thresholds", get_rank_thresholds)});
}

}  // namespace velmor::web
