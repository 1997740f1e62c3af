/*
 * Answers two requests about the loop. The suggestion reads the stored settings, the dashboard's
 * home data and the current game data, groups the account's characters, and searches them for
 * loops of four and five, with three as a fallback; it stores nothing. The reset writes the
 * looping record again with a blank loop state and replies with what is then stored. Both work
 * through references held in the routes' context, so those services must outlive the routes.
 */
#include "web/looping/loop_plan_routes.h"

#include <fmt/format.h>

#include "accounts/home/dashboard_state.h"
#include "core/settings/settings_store.h"
#include "data/derived/g1_saddles.h"
#include "data/service/game_data_service.h"
#include "roster/loop_planner/chara_groups.h"
#include "roster/loop_planner/pool_search.h"
#include "web/looping/looping_settings_reply.h"
#include "web/routing/route_table.h"
#include "web/settings/settings_commit.h"

namespace velmor::web {
namespace {

// However many characters fit, a loop has four members.
constexpr i64 kLoopSize = 4;
// The style grade from which a character fits when the cast allows grades below B.
constexpr i64 kAnyStyleGrade = 1;

constexpr std::string_view kNoRelations =
    "The game's relation tables are not loaded yet. Sign in and open the panel again.";

// With nothing usable and no character read at all, the data is missing rather than the account
// poor, so that text returns alone, without the G1 sentence. Otherwise 0 to 2 usable say that
// looping stays off, 3 describe the short loop, and 7 give "7 razo that fit; the loop uses 4 of
// them".
std::string fitting_note(u64 usable, bool g1_known, bool razo_known) {
  if (usable == 0 && !razo_known) {
    return "No owned razo are loaded yet. Sign in and open the panel again.";
  }
  std::string note;
  if (usable < 3) {
    note = fmt::format(
        "A loop needs at least 3 razo that fit this running style; you have {}. Looping stays off "
        "and the bot picks parents as usual.",
        usable);
  } else if (usable == 3) {
    note =
        "You have 3 razo that fit. A loop of 3 works, but each voz is her own grandparent, so the "
        "parents match less well. Owning one more that fits makes a full loop.";
  } else {
    note = fmt::format("You have {} razo that fit; the loop uses {} of them.", usable, kLoopSize);
  }
  if (!g1_known) {
    note +=
        " The G1s every member can run could not be counted: the game data for race distances is "
        "not loaded.";
  }
  return note;
}

// Counts characters, not cards, since the map holds one group for each character. A group without
// aptitudes or without an entry in the relation tables does not count, whatever its grade.
u64 fitting_count(const std::map<i64, roster::CharaGroup>& groups,
                  const roster::RelationTables& relations, roster::CastStyle style, i64 threshold) {
  if (relations.relation_types_by_chara.empty()) return 0;
  u64 usable = 0;
  for (const auto& [chara, group] : groups) {
    if (!group.aptitudes || !relations.relation_types_by_chara.contains(chara)) continue;
    // The style's enum value is the offset from the front column, so the order of CastStyle must
    // match the order of the style columns or another style's grade would be read.
    const size_t column = roster::kFront + static_cast<size_t>(style);
    if ((*group.aptitudes)[column] >= threshold) ++usable;
  }
  return usable;
}

DynValue looping_suggest(const LoopPlanRoutesContext& context) {
  const roster::SuccessionSettings settings =
      roster::looping_settings_read(*context.settings.snapshot());
  const roster::LoopCast cast = roster::cast_settings_parse(settings.cast);
  const DynValue home_data = context.dashboard.home_data_snapshot();
  std::vector<roster::G1RaceEntry> g1_races;
  for (const data::G1Saddle& saddle :
       data::g1_saddle_distances(context.game_data.master_mdb_path())) {
    g1_races.push_back(
        {.race_id = saddle.id, .ground = saddle.ground, .distance = saddle.distance});
  }
  // Names and relations both come from this one handle, so a reload during the search cannot mix
  // two loads of the game data. The name lookup captures its own copy of the handle.
  const data::SharedGameData data = context.game_data.current();
  if (!data->succession.ready()) return DynObject{{"success", false}, {"detail", kNoRelations}};

  const roster::VozNames names = roster::voz_names_build(home_data, [data](i64 card_id) {
    const DynValue& name = data->chara_names[std::to_string(card_id)];
    return name.is_string() ? name.text() : std::string();
  });
  const std::vector<roster::VozRecord> records = roster::voz_records_read(home_data);
  const std::map<i64, roster::CharaGroup> groups = roster::chara_groups_build(records);
  const i64 threshold = cast.settings.allow_below_b ? kAnyStyleGrade : roster::kGradeB;
  const u64 usable = fitting_count(groups, data->succession, cast.settings.style, threshold);

  std::string method;
  // Must be read before the race list is moved into the search context below, because the moved
  // vector no longer tells whether there were any races.
  const bool g1_known = !g1_races.empty();
  roster::PoolSearchContext search{.relations = data->succession,
                                   .candidates = roster::pool_candidates(groups),
                                   .g1_races = std::move(g1_races),
                                   .style = cast.settings.style,
                                   .min_style_grade = threshold,
                                   .note = method,
                                   .names = names,
                                   .g1_known = g1_known};
  const auto four = roster::pool_search(search, 4);
  const auto five = roster::pool_search(search, 5);
  // A loop of three makes each member her own grandparent, so it is searched only when no loop of
  // four was found. The search for five does not affect this choice.
  const auto three = four ? std::nullopt : roster::pool_search(search, 3);
  return DynObject{
      {"success", true},  {"four", four},
      {"five", five},     {"three", three},
      {"method", method}, {"note", fitting_note(usable, search.g1_known, !records.empty())},
      {"usable", usable}, {"style", roster::cast_style_word(cast.settings.style)}};
}

DynValue looping_reset(const LoopPlanRoutesContext& context) {
  const roster::SuccessionSettings settings =
      roster::looping_settings_read(*context.settings.snapshot());
  // With no saved record there is no loop to reset; the defaults are shown and no record is
  // created by the reset.
  if (!settings.stored) return looping_settings_reply(settings);
  const DynValue fresh = roster::succession_settings_write(settings, roster::LoopingState{});
  edit_or_refuse(context.settings,
                 [&](DynObject& stored) { stored.set("account_looping", fresh); });
  // Takes a new snapshot, because the settings read above predate the edit and would show the old
  // loop count.
  return looping_settings_reply(roster::looping_settings_read(*context.settings.snapshot()));
}

}  // namespace

void add_loop_plan_routes(RouteTable& table, LoopPlanRoutesContext context) {
  table.add(Dialect::Automation, context,
            {ROUTE(GET, "/api/looping/suggest", looping_suggest),
             ROUTE(POST, "/api/looping/reset", looping_reset)});
}

}  // namespace velmor::web
