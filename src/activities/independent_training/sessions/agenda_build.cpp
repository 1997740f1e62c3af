/*
 * Turns the preset, the chosen trainee and the game's start info into the start request with its
 * list of extra races. The source mode comes first, since it settles whether races reserved in the
 * game replace the preset's schedule. Objectives are read next because one kind of fill depends on
 * them, then the fill is planned around the races already booked. Reserved and added races finally
 * become race ids in the request. On the way the build writes status lines and records the source
 * mode in the shared run info.
 */
#include "activities/independent_training/sessions/agenda_build.h"

#include <fmt/format.h>

#include <algorithm>

#include "activities/independent_training/sessions/session_progress.h"
#include "activities/independent_training/start/agenda_shapes.h"
#include "activities/independent_training/start/race_entries.h"
#include "career/placement/race_plan.h"
#include "core/text/text.h"
#include "core/value/value.h"

namespace velmor::activities {

namespace {

// The fill message names this many races, then "...".
constexpr size_t kNamedAdditions = 6;
constexpr i64 kTurnsPerYear = 24;

}  // namespace

// A preset that is not an object, or has no source set, means "velmor".
std::string it_agenda_source_mode(const DynValue& preset) {
  if (!preset.is_object()) return "velmor";
  const DynValue& source = preset["auto_training_source"];
  if (!source.truthy()) return "velmor";
  if (source == DynValue("game")) return "game";
  if (source == DynValue("velmor")) return "velmor";
  // Any other value lands here. Like "game" it uses a reserved agenda when there is one, but it
  // gives no notice when there is none.
  return "auto";
}

namespace {

// Makes the switch texts insensitive to case and outer spaces, so " Yes " reads as "yes".
std::string lowered(const DynValue& text) { return to_lower(py_strip(text.text())); }

// A text is on only when it says so, the reverse of fan_fill_on: "maybe" is off here and on there.
bool fan_farm_on(const DynValue& value) {
  if (!value.is_string()) return value.truthy();
  const std::string text = lowered(value);
  return text == "1" || text == "on" || text == "yes" || text == "true";
}

// Present and null counts as on; a text is off only when it says so.
bool fan_fill_on(const DynValue& value) {
  if (value.is_null()) return true;
  if (value.is_string()) {
    const std::string text = lowered(value);
    return text != "0" && text != "no" && text != "off" && text != "none" && text != "false";
  }
  return value.truthy();
}

// The defaults mean that nothing is added.
struct FillSwitches {
  career::FillKind kind = career::FillKind::None;
  DynValue exclude = DynArray{};
};

// The switches are tried in a fixed order and the first that is on wins: with both _fan_farm and
// _fill_g1_races on, the kind is FanFarm.
FillSwitches fill_switches(const DynValue& preset, bool has_objectives) {
  FillSwitches fill;
  if (!preset.truthy()) return fill;
  // A preset that has content but is not an object ends the build here, although
  // it_agenda_source_mode lets it pass.
  if (!preset.is_object()) throw py_attribute_error(preset, "get");
  if (preset["_fan_fill_exclude"].truthy()) fill.exclude = preset["_fan_fill_exclude"];
  if (preset.contains("_fan_farm") && fan_farm_on(preset["_fan_farm"])) {
    fill.kind = career::FillKind::FanFarm;
  } else if (preset["_fill_g1_races"].truthy()) {
    fill.kind = career::FillKind::AllG1;
  } else if (preset.contains("_fan_fill") && fan_fill_on(preset["_fan_fill"]) && has_objectives) {
    // Testing for the key first matters, because fan_fill_on takes null as on and an absent key
    // must stay off. Without objectives this fill is not chosen at all.
    fill.kind = career::FillKind::FanSupport;
  }
  return fill;
}

std::string fill_message(career::FillKind kind, size_t count, const std::string& names) {
  switch (kind) {
    case career::FillKind::FanFarm:
      return fmt::format(
          "Fan farming: adding {} suited G1/G2/G3 race(s) to free turns across all three years "
          "({}).",
          count, names);
    case career::FillKind::AllG1:
      return fmt::format(
          "All G1s: adding {} suited G1 race(s) to free turns across all three years ({}).", count,
          names);
    // Serves FanSupport. None does not reach this, since it adds no races and a message is made
    // only when some were added.
    default:
      return fmt::format(
          "Fan support: adding {} aptitude-suited G1 race(s) to free turns in years 1-2 so the "
          "trainee meets its fan gates ({}).",
          count, names);
  }
}

// Turns count from 1, so 1 to 24 give year 1 and 25 gives (25 - 1) / 24 + 1 = 2. Turn 0 and below
// give 0, which is no real year.
i64 year_of_turn(i64 turn) { return turn <= 0 ? 0 : (turn - 1) / kTurnsPerYear + 1; }

// The race id of the calendar's first run of a program in a year.
std::optional<i64> race_id_of(const data::RaceTables& races, i64 year, i64 program) {
  for (const data::RaceMetaRow& row : races.meta_rows) {
    // The test on the turn keeps rows without a real turn from matching a year of 0, which callers
    // pass when a race's year cannot be read. The first match is by table order.
    if (row.program_id == program && row.turn > 0 && year_of_turn(row.turn) == year) return row.id;
  }
  return std::nullopt;
}

std::vector<i64> listed_ids(const DynValue& list) {
  std::vector<i64> ids;
  for (const DynValue& id : list.items()) {
    // Entries that do not read as integers are left out.
    if (const auto value = try_int(id)) ids.push_back(*value);
  }
  return ids;
}

// Additions on top of what the agenda holds: the fill of the career planner, by turn.
DynArray fill_additions(const ItAgendaEnv& env, const FillSwitches& fill, i64 card, i64 scenario,
                        const std::vector<i64>& booked) {
  const career::RacePlan plan =
      career::race_plan_build(*env.game_data.route_tables, env.game_data.card_aptitudes,
                              {.card_id = card,
                               .scenario_id = scenario,
                               .booked_ids = booked,
                               .fill = fill.kind,
                               .exclusions = fill.exclude,
                               .training_mode = "it"});
  DynArray added;
  for (const DynValue& race : plan.fill) {
    // Keeps the same two fields that are read from a reserved race, so both sorts can later go
    // through one id lookup.
    added.push_back(DynObject{{"year", race["year"]}, {"program_id", race["program_id"]}});
  }
  return added;
}

}  // namespace

ItAgenda it_agenda_build(const ItAgendaEnv& env, const DynValue& start_info_reply,
                         const DynValue& preset, const DynValue& setup) {
  const DynValue data = it_reply_data(start_info_reply);
  const std::string mode = it_agenda_source_mode(preset);
  const DynArray reserved = it_reserved_races(data);
  // Only a notice: the build goes on, and the empty reservation leaves use_game_agenda false
  // below.
  if (mode == "game" && reserved.empty()) {
    it_status_log(env.handle,
                  "You chose the in-game setup, but no Agenda is reserved in game right now — "
                  "using the Racing page schedule instead. Reserve races on the game's own "
                  "Independent Training screen to use them.");
  }
  const DynValue& last = data["last_idle_single_mode_start_info"];
  // The remembered skills are counted for the log and not copied into the request. Mode "velmor"
  // skips the notice.
  if (last.is_object() && last["priority_skill_array"].is_array() &&
      !last["priority_skill_array"].items().empty() && mode != "velmor") {
    it_status_log(env.handle,
                  fmt::format("Not using the {} prioritised skill(s) remembered from your last "
                              "in-game session: the skills always come from your Skill "
                              "Management list.",
                              last["priority_skill_array"].items().size()));
  }
  const DynValue& chara = setup["start_chara"].truthy() ? setup["start_chara"] : DynValue::null();
  // A card of 0 stands for no trainee, which leaves the objectives empty and rules out any fill.
  const i64 card = chara.is_object() ? py_int_or_zero(chara["card_id"]) : 0;
  const i64 scenario = chara.is_object() ? try_int(chara["scenario_id"]).value_or(0) : 0;

  ItAgenda agenda;
  if (card != 0) {
    agenda.objective_races =
        career::route_objective_rows(*env.game_data.route_tables, card, scenario);
  }
  agenda.use_game_agenda = !reserved.empty() && mode != "velmor";
  // The request starts as a copy of the preset, so its other settings travel along; a preset that
  // is not an object gives an empty one.
  DynValue request = preset.is_object() ? preset : DynValue(DynObject{});
  // Must come before the booked ids are gathered, or the preset's replaced races would still take
  // up turns in the fill's plan.
  if (agenda.use_game_agenda) request.set("extra_race_list", DynArray{});

  const FillSwitches fill = fill_switches(preset, !agenda.objective_races.empty());
  if (fill.kind != career::FillKind::None && card != 0) {
    // The planner needs race ids, but a reserved race carries a year and a program, so each is
    // looked up. One that cannot be read or found is left out.
    std::vector<i64> booked = listed_ids(request["extra_race_list"]);
    for (const DynValue& race : reserved) {
      const auto year = try_int(race["year"]);
      const auto program = try_int(race["program_id"]);
      if (!year || !program) continue;
      if (const auto id = race_id_of(env.game_data.races, *year, *program)) booked.push_back(*id);
    }
    agenda.added_races = fill_additions(env, fill, card, scenario, booked);
  }
  if (!agenda.added_races.empty()) {
    std::vector<std::string> names;
    for (size_t at = 0; at < std::min(agenda.added_races.size(), kNamedAdditions); ++at) {
      names.push_back(race_label(&env.game_data.races, &agenda.added_races[at]["program_id"]));
    }
    const std::string more = agenda.added_races.size() > kNamedAdditions ? "..." : "";
    // The count covers all additions while the names stop early: eight added races give "adding
    // 8", six names and "...".
    agenda.fill_message =
        fill_message(fill.kind, agenda.added_races.size(), join(names, ", ") + more);
    // Set only when races were really added, so a fill that finds no suitable race leaves neither
    // a message nor a mode.
    agenda.fill_mode = std::string(career::fill_kind_name(fill.kind));
    it_status_log(env.handle, *agenda.fill_message);
  }

  // Reserved races come first and additions after them. If both are empty, the preset's own list
  // stays untouched.
  DynArray extra = agenda.use_game_agenda ? reserved : DynArray{};
  extra.insert(extra.end(), agenda.added_races.begin(), agenda.added_races.end());
  if (!extra.empty()) {
    // Under a game agenda this list was emptied above, so the result is reserved plus added.
    // Otherwise the additions follow the preset's own races: two listed and three added give five
    // ids, if each is found in the calendar.
    DynArray ids =
        request["extra_race_list"].is_array() ? request["extra_race_list"].items() : DynArray{};
    for (const DynValue& race : extra) {
      // An unreadable year or program becomes 0, finds no row and drops the race without an error.
      if (const auto id = race_id_of(env.game_data.races, py_int_or_zero(race["year"]),
                                     py_int_or_zero(race["program_id"]))) {
        ids.push_back(*id);
      }
    }
    request.set("extra_race_list", std::move(ids));
  }
  if (agenda.use_game_agenda) {
    it_status_log(env.handle,
                  fmt::format("Using the Agenda you reserved in game ({} race(s)) — the game built "
                              "it, so it is accepted as-is.",
                              reserved.size()));
  }
  // These three replace whatever the preset held under the same keys, so a preset cannot choose
  // another friend or ask for a blocking career to be deleted.
  request.set("friend_viewer_id", env.friend_viewer_id);
  request.set("friend_card_id", env.friend_card_id);
  request.set("delete_blocking_career", false);
  agenda.start_request = std::move(request);
  // Records the mode that was asked for, not the outcome: it stays "game" even when nothing was
  // reserved and the preset's schedule is used.
  env.handle.run_info->lock()->source_mode = mode;
  return agenda;
}

}  // namespace velmor::activities
