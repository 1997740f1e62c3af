/*
 * Prepares race data for the dashboard: goal replies with a card's aptitudes, filler races booked
 * into a preset, and previews of the races a career would enter. The settings are first reduced to
 * a kind of fill and a list of exclusions, which race_plan_preview then hands to the planner. The
 * fan farm preview instead gathers the booked and mandatory races itself and asks for picks around
 * them. Both previews load the route tables anew on each call and log a warning when that fails,
 * whereas race_fillers_book works on tables that its caller holds.
 */
#include "career/planning/race_planning.h"

#include <algorithm>
#include <array>
#include <map>

#include "career/placement/race_fill.h"
#include "career/placement/race_goals.h"
#include "career/placement/race_plan.h"
#include "career/placement/race_records.h"
#include "career/races/race_schedule.h"
#include "core/log/log.h"
#include "core/ranges.h"
#include "core/text/text.h"
#include "core/value/value.h"
#include "data/files/data_files.h"
#include "data/files/file_names.h"
#include "data/routes/calendar.h"
#include "data/routes/career_route.h"
#include "data/routes/route_tables.h"
#include "data/tables/card_aptitudes.h"
#include "roster/presets/extra_races.h"
#include "roster/presets/preset_normalize.h"

namespace velmor::career {
namespace {

constexpr Logger kLog("races");

// The calendar's id of a race is its year times this, plus its program.
constexpr i64 kCalendarYearStep = 100'000;

// The order in which the dashboard lists a card's aptitudes.
constexpr std::array<std::string_view, 6> kAptitudeNames{"sprint", "mile", "medium",
                                                         "long",   "turf", "dirt"};

// Builds a new object in the order of kAptitudeNames. Names outside that list are dropped, and
// missing ones are left out instead of being filled in.
DynValue aptitudes_in_order(const DynValue& grades) {
  DynObject ordered;
  for (const std::string_view name : kAptitudeNames) {
    if (const DynValue* grade = grades.members().find(name)) ordered.set(name, *grade);
  }
  return ordered;
}

// int(value) for a value that may well be no number: nothing for a TypeError or ValueError.
std::optional<i64> int_or_nothing(const DynValue& value) {
  try {
    return py_int(value);
  } catch (const Error& error) {
    // Just these two kinds mean that the value is no number; an error of another kind goes on to
    // the caller.
    if (error.kind() == "TypeError" || error.kind() == "ValueError") return std::nullopt;
    throw;
  }
}

// Program id -> the race that the calendar holds for it, from the planner's rows.
std::map<i64, i64> occurrence_index(const DynArray& rows) {
  std::map<i64, i64> index;
  for (const DynValue& row : rows) {
    const auto program = int_or_nothing(py_or(py_dict_get(row, "program_id"), DynValue(0)));
    const auto occurrence = int_or_nothing(py_or(py_dict_get(row, "occurrence_id"), DynValue(0)));
    if (!program || !occurrence || *program == 0 || *occurrence == 0) continue;
    // The first row of a program wins, since try_emplace leaves an existing entry alone. Rows
    // where either id is missing, unreadable or 0 have been skipped above.
    index.try_emplace(*program, *occurrence);
  }
  return index;
}

DynArray exclusion_list(const DynValue& value) {
  DynArray ids;
  if (!value.truthy()) return ids;
  // Items are converted before they are compared, so "12" and 12 end up as one entry. The first
  // occurrence sets the order.
  for (const DynValue& item : py_list(value)) push_unique(ids, DynValue(py_int(item)));
  return ids;
}

const DynValue& exclusions_setting(const DynValue& settings, const DynValue& ui2) {
  // The presence of the key decides, not its content: an empty list at the top level still hides
  // the one in ui2.
  if (settings.contains("it_fan_exclude")) return settings["it_fan_exclude"];
  return ui2["it_fan_exclude"];
}

// A pick as the dashboard shows it, with the race's name, date and calendar id.
DynValue fan_farm_row(const data::RouteTables& tables, const RaceFillPick& pick) {
  const DynValue& program = data::program_row_get(tables.race_map, pick.program_id);
  const DynValue& name = program.truthy() ? py_dict_get(program, "name") : DynValue::null();
  // Year 2 and program 345 give 200345. The row carries this id only if the calendar holds it, and
  // 0 otherwise.
  const i64 race_id = pick.year * kCalendarYearStep + pick.program_id;
  // A pick's turn counts from 1 and the calendar text from 0. The clamp keeps a turn of 0 from
  // becoming -1, which the unsigned cast would turn into a huge number.
  const data::TurnCalendarText when =
      data::turn_calendar_text(static_cast<u64>(std::max<i64>(pick.turn - 1, 0)));
  return DynObject{{"year", pick.year},
                   {"program_id", pick.program_id},
                   {"turn", pick.turn},
                   {"grade", pick.grade},
                   {"fans", pick.fans},
                   {"why", pick.why},
                   {"race_id", tables.race_map.meta.contains(race_id) ? race_id : 0},
                   {"name", name.truthy() ? name : DynValue("")},
                   {"date", when.date}};
}

DynArray booked_fan_farm_rows(const data::RaceMap& race_map, const std::vector<i64>& booked) {
  DynArray rows;
  for (const i64 id : booked) {
    const DynValue* race = race_map.meta.find(id);
    // Ids that the calendar does not know, and races without a turn, are left out, because a
    // record needs a turn to be placed on.
    if (!race || !race->truthy()) continue;
    const DynValue& turn = py_dict_get(*race, "turn");
    if (!turn.truthy()) continue;
    rows.push_back(
        race_turn_record(py_int(turn), py_int_or_zero(py_dict_get(*race, "program_id"))));
  }
  return rows;
}

DynArray mandatory_rows(const data::RouteTables& tables, const FanFarmQuery& query) {
  DynValue mandatory = DynArray{};
  try {
    const DynValue route = data::career_route_for_card(tables, query.card_id, query.scenario_id);
    if (route.is_object()) mandatory = py_or(route["mandatory"], DynArray{});
  } catch (const Error&) {
    // A card without a readable route has no mandatory races.
  }
  DynArray rows;
  for (const DynValue& item : py_list(mandatory)) {
    // A row whose turn cannot be read is skipped like one with turn 0, so one bad row does not
    // cost the others.
    const auto turn = attempt([&] { return py_int_or_zero(py_dict_get(item, "turn")); });
    if (!turn || *turn == 0) continue;
    rows.push_back(race_turn_record(*turn, py_int_or_zero(py_dict_get(item, "program_id"))));
  }
  return rows;
}

DynArray fan_farm_rows(const Path& base_folder, const DynValue& card_aptitudes,
                       const FanFarmQuery& query, const std::vector<i64>& booked,
                       const DynValue& exclusions, std::string_view mode) {
  const auto tables = race_game_data_load(base_folder);
  DynArray entered = booked_fan_farm_rows(tables->race_map, booked);
  const DynArray mandatory = mandatory_rows(*tables, query);
  // The mandatory races are passed on twice: here among the races already entered, and below as
  // the objectives of the scope.
  entered.insert(entered.end(), mandatory.begin(), mandatory.end());

  const RaceFillScope scope{.exclusions = exclusions, .objectives = mandatory};
  DynArray rows;
  for (const RaceFillPick& pick : race_plan_fill(tables->race_map, card_aptitudes, query.card_id,
                                                 entered, scope, fan_farm_turn_rules(mode))) {
    rows.push_back(fan_farm_row(*tables, pick));
  }
  return rows;
}

}  // namespace

std::shared_ptr<const data::RouteTables> race_game_data_load(const Path& base_folder) {
  // Nothing is cached, so every call reads the tables again. The caller must keep the pointer for
  // as long as it uses references into the tables.
  return std::make_shared<const data::RouteTables>(data::route_tables_load(base_folder));
}

DynArray race_planning_rows_read(const Path& base_folder) {
  const auto rows =
      data::data_json_file_read(data::data_file_path(base_folder, data::file::kRacePlanner));
  // A missing file and one that holds something other than an array both give an empty list.
  return rows && rows->is_array() ? rows->items() : DynArray{};
}

std::vector<i64> int_list_parse(std::string_view text) {
  std::vector<i64> numbers;
  for (const std::string_view piece : split(text, ",")) {
    const std::string_view stripped = py_strip(piece);
    // The minus is taken off for this test only, and the conversion below gets the piece with it.
    // "12, -5, x" gives 12 and -5; the "x" is dropped without an error.
    if (!py_str_isdigit(lstrip_chars(stripped, "-"))) continue;
    numbers.push_back(py_int(DynValue(std::string(stripped))));
  }
  return numbers;
}

std::map<std::string, i64> aptitude_values_read(const DynValue& card_aptitudes, i64 card_id) {
  std::map<std::string, i64> levels;
  // attempt wraps a result that is itself optional. The value_or flattens the two, so a lookup
  // that failed and a card without a record both end as nothing.
  const std::optional<DynValue> record =
      attempt([&] {
        return data::card_aptitude_record(card_aptitudes, DynObject{}, card_id);
      }).value_or(std::nullopt);
  if (!record) return levels;
  const DynValue& values = (*record)["apt_values"];
  for (const std::string_view name : kAptitudeNames) {
    const auto level = try_int(values[name]);
    // A level of 0 is left out like one that is no number, so callers must take a missing name as
    // no known level.
    if (level && *level != 0) levels[std::string(name)] = *level;
  }
  return levels;
}

DynValue aptitudes_reply(const ObjectivesSources& sources, std::string_view card_text,
                         const DynArray& parents, bool force_g1, i64 scenario_id) {
  // The lambda refers to `sources` without copying it, so it must not be kept beyond this call.
  DynValue reply =
      race_goals_routes({.card_id = std::string(py_strip(card_text)),
                         .scenario_id = scenario_id,
                         .force_g1 = force_g1,
                         .parents = parents},
                        {.career_objectives = sources.career_objectives,
                         .race_rows = sources.race_rows,
                         .aptitudes_of = [&](i64 card_id) {
                           return aptitude_values_read(sources.card_aptitudes, card_id);
                         }});
  if (reply["aptitudes"].is_object())
    reply.set("aptitudes", aptitudes_in_order(reply["aptitudes"]));
  return reply;
}

FillerBooking race_fillers_book(DynValue& preset, const data::RouteTables& tables,
                                const DynArray& planning_rows, const DynArray& fillers) {
  // Normalizing comes first because both the planned races and the current list below are read
  // from the preset in that form.
  preset = roster::preset_normalized_copy(std::move(preset));
  std::vector<i64> planned = extra_races_collect(tables.race_map, preset);
  const std::map<i64, i64> occurrences = occurrence_index(planning_rows);
  const DynValue& current = preset["extra_race_list"];
  // `current` refers into the preset, so the entries are copied here, to be extended without
  // touching the preset before the check.
  DynArray entries = current.truthy() ? py_list(current) : DynArray{};

  FillerBooking booking;
  for (const DynValue& filler : fillers) {
    const std::optional<i64> program = int_or_nothing(filler);
    if (!program || *program == 0) continue;
    // `planned` grows with each filler that is added, so a repeat within `fillers` is caught as
    // well: for 7, 7 with 7 not yet planned, the first is added and the second skipped.
    if (contains(planned, *program)) {
      booking.skipped.push_back(*program);
      continue;
    }
    // The list takes the calendar's id of the race where the planner's rows give one, and the
    // program id otherwise. `planned` keeps program ids throughout, since that is what the fillers
    // are compared by.
    entries.push_back(value_or(occurrences, *program, *program));
    planned.push_back(*program);
    booking.added.push_back(*program);
  }
  roster::ExtraRaceCheck check = roster::extra_race_rows(entries, &tables.race_map.meta);
  // The preset gets the checked rows, not the raw entries. It must be set before the rows are
  // moved into the booking below, or it would receive a list already moved from.
  preset.set("extra_race_list", check.rows);
  booking.replaced = std::move(check.notes);
  booking.extra_race_list = std::move(check.rows);
  return booking;
}

FillSettings fill_settings_read(const DynValue& settings) {
  const DynValue& ui2 = settings["ui2"].is_object() ? settings["ui2"] : DynValue::null();
  FillSettings fill{.independent = ui2["training_mode"] == DynValue("independent")};
  const DynArray exclusions = exclusion_list(exclusions_setting(settings, ui2));
  // Fan farm wins when both switches are on. With neither, a career falls back to fan support,
  // while independent training keeps the kind that FillSettings starts with.
  if (ui2["it_fan_farm"].truthy()) {
    fill.fill_kind = "fan_farm";
  } else if (ui2["it_fill_g1"].truthy()) {
    fill.fill_kind = "all_g1";
  } else if (!fill.independent) {
    fill.fill_kind = "fan_support";
  }
  // A career that fills by fan farm or G1 races drops the exclusions. With it_fan_farm on and 12
  // excluded, a career gets an empty list and independent training gets 12.
  if (fill.independent || fill.fill_kind == "fan_support") fill.exclusions = exclusions;
  return fill;
}

DynValue race_plan_preview(const Path& base_folder, const DynValue& card_aptitudes,
                           const FillSettings& fill, i64 card_id, i64 scenario_id,
                           const std::vector<i64>& booked) {
  // Declared outside the try block because the plan below still needs the tables. Only a failed
  // load is answered with an empty value here; errors from building the plan reach the caller.
  std::shared_ptr<const data::RouteTables> tables;
  try {
    tables = race_game_data_load(base_folder);
  } catch (const Error& error) {
    kLog.warn("races-entered preview failed: {}", error.message());
    return {};
  }
  // A card id of 0 stands for no card, and there is nothing to plan for it.
  if (card_id == 0) return {};

  RacePlanRequest request{.card_id = card_id,
                          .scenario_id = scenario_id,
                          .booked_ids = booked,
                          .exclusions = fill.exclusions,
                          .training_mode = fill.independent ? "it" : "career"};
  // A kind that matches none of these three leaves the request's own default in place.
  if (fill.fill_kind == "fan_farm") request.fill = FillKind::FanFarm;
  if (fill.fill_kind == "all_g1") request.fill = FillKind::AllG1;
  if (fill.fill_kind == "fan_support") request.fill = FillKind::FanSupport;
  const RacePlan plan = race_plan_build(*tables, card_aptitudes, request);
  DynValue preview = race_plan_summary(plan, tables->race_map);
  preview.set("card_id", card_id);
  preview.set("schedule", race_plan_schedule(plan));
  return preview;
}

DynValue fan_farm_races_build(const Path& base_folder, const DynValue& settings,
                              const DynValue& card_aptitudes, const FanFarmQuery& query) {
  const DynValue ui2 = py_or(settings["ui2"], DynObject{});
  const bool independent = py_dict_get(ui2, "training_mode") == DynValue("independent");
  const std::vector<i64> booked = int_list_parse(query.booked);
  // A mode named in the query wins if it is one of the two known ones. Anything else, an empty
  // text included, follows the training mode of the settings, so "" with independent training
  // gives "it".
  const std::string mode = query.mode == "career" || query.mode == "it" ? query.mode
                           : independent                                ? "it"
                                                                        : "career";
  const DynValue exclusions =
      independent ? py_or(settings["it_fan_exclude"], DynArray{}) : DynValue(DynArray{});
  const bool on = py_dict_get(ui2, "it_fan_farm").truthy();

  try {
    DynArray races = fan_farm_rows(base_folder, card_aptitudes, query, booked, exclusions, mode);
    return DynObject{{"success", true}, {"on", on}, {"races", std::move(races)}, {"mode", mode}};
  } catch (const Error& error) {
    kLog.warn("fan-farm preview failed: {}", error.message());
    // The reply has the same fields as a successful one, with no races. `on` and `mode` are worked
    // out before the try block so that both replies can carry them.
    return DynObject{{"success", false}, {"on", on}, {"races", DynArray{}}, {"mode", mode}};
  }
}

}  // namespace velmor::career
