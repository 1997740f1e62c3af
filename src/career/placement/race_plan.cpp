/*
 * Assembles a career's starting plan from three sources and reports on it. The objectives come
 * first, then the booked races on turns still open, and last the fill, which needs both earlier
 * lists to know which turns are occupied. Each row is made by race_turn_record, so the year always
 * follows from the turn. The summary counts distinct races per source, and the schedule reduces
 * booked and added races to pairs.
 */
#include "career/placement/race_plan.h"

#include <map>
#include <set>

#include "career/placement/race_fill.h"
#include "career/placement/race_records.h"
#include "core/ranges.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "data/routes/career_route.h"
#include "data/routes/route_tables.h"

namespace velmor::career {
namespace {

void add_row(DynArray& rows, const DynValue& race) {
  // A race whose turn reads as 0 has no place in the plan and is dropped.
  if (const i64 turn = quiet_int(race["turn"])) {
    rows.push_back(race_turn_record(turn, quiet_int(race["program_id"])));
  }
}

std::vector<RaceFillPick> fill_picks(const data::RaceMap& race_map, const DynValue& aptitudes,
                                     const RacePlanRequest& request, const RacePlan& plan) {
  // Booked races and objectives both occupy turns, so the fill has to see them together.
  DynArray entered = plan.booked;
  entered.insert(entered.end(), plan.objectives.begin(), plan.objectives.end());
  // No anchor is set, so the fill takes the debut from the earliest of the entered races.
  const RaceFillScope scope{.exclusions = request.exclusions, .objectives = plan.objectives};
  if (request.fill == FillKind::FanFarm) {
    return race_plan_fill(race_map, aptitudes, request.card_id, entered, scope,
                          fan_farm_turn_rules(request.training_mode));
  }
  if (request.fill == FillKind::AllG1) {
    return g1_fill_pick(race_map, aptitudes, request.card_id, entered, {1, 2, 3}, scope);
  }
  // This fill does nothing for a career without objectives, whatever is booked.
  if (request.fill == FillKind::FanSupport && !plan.objectives.empty()) {
    return g1_fill_pick(race_map, aptitudes, request.card_id, entered, {1, 2}, scope);
  }
  return {};
}

}  // namespace

std::string_view fill_kind_name(FillKind kind) {
  switch (kind) {
    case FillKind::FanSupport: return "fan_support";
    case FillKind::AllG1: return "all_g1";
    case FillKind::FanFarm: return "fan_farm";
    case FillKind::None: break;
  }
  return "";
}

DynArray route_objective_rows(const data::RouteTables& tables, i64 card_id, i64 scenario_id) {
  const DynValue route =
      attempt([&] { return data::career_route_for_card(tables, card_id, scenario_id); });
  DynArray rows;
  for (const DynValue& race : route["mandatory"].items()) add_row(rows, race);
  return rows;
}

DynArray booked_race_rows(const data::RaceMap& race_map, std::span<const i64> ids) {
  DynArray rows;
  for (const i64 id : ids) {
    // Ids that the calendar lacks are skipped. The others keep their order, which decides between
    // two bookings on one turn.
    if (const DynValue* race = race_map.meta.find(id)) add_row(rows, *race);
  }
  return rows;
}

RacePlan race_plan_build(const data::RouteTables& tables, const DynValue& card_aptitudes,
                         const RacePlanRequest& request) {
  RacePlan plan{.fill_kind = request.fill,
                .objectives = route_objective_rows(tables, request.card_id, request.scenario_id)};
  DynArray taken_turns;
  for (const DynValue& row : plan.objectives) taken_turns.push_back(row["turn"]);
  for (DynValue& row : booked_race_rows(tables.race_map, request.booked_ids)) {
    // The turns of the objectives are in the list already, so a booking on one of them is left
    // out. Of two bookings on the same turn the first id wins.
    if (push_unique(taken_turns, row["turn"])) plan.booked.push_back(std::move(row));
  }
  attempt([&] {
    // All picks are worked out before the first one is added, so a fill that throws leaves no
    // partial list behind.
    for (const RaceFillPick& pick : fill_picks(tables.race_map, card_aptitudes, request, plan)) {
      plan.fill.push_back(race_turn_record(pick.turn, pick.program_id));
    }
  });
  return plan;
}

DynValue race_plan_summary(const RacePlan& plan, const data::RaceMap& race_map) {
  // A race counts once per year, for the first list that holds it, in the order objectives, fill,
  // booked. Program 45 in year 2 as both an objective and a booking adds 1 to "objectives" and 0
  // to "yours". Each new pair raises one counter, so the four add up to "total".
  std::set<std::pair<i64, i64>> seen;
  const auto is_new = [&](const DynValue& row) {
    const i64 program = quiet_int(row["program_id"]);
    return program != 0 && seen.emplace(quiet_int(row["year"]), program).second;
  };
  i64 objectives = 0, fill_g1 = 0, fill_other = 0, yours = 0;
  for (const DynValue& row : plan.objectives) objectives += is_new(row);
  for (const DynValue& row : plan.fill) {
    // A program without a known grade counts as "fill_other".
    const bool is_g1 = value_or(race_map.grade_by_program, quiet_int(row["program_id"])) == "G1";
    (is_g1 ? fill_g1 : fill_other) += is_new(row);
  }
  for (const DynValue& row : plan.booked) yours += is_new(row);
  return DynObject{{"total", seen.size()},     {"objectives", objectives},
                   {"yours", yours},           {"fill_g1", fill_g1},
                   {"fill_other", fill_other}, {"fill_kind", fill_kind_name(plan.fill_kind)}};
}

DynValue race_plan_schedule(const RacePlan& plan) {
  std::map<i64, i64> programs;
  // Booked races go in first and try_emplace keeps them, so they win a shared turn. The map sorts
  // by turn: program 45 booked on turn 30 and 12 added on turn 28 give [[28, 12], [30, 45]].
  for (const DynArray* rows : {&plan.booked, &plan.fill}) {
    for (const DynValue& row : *rows) {
      programs.try_emplace(quiet_int(row["turn"]), quiet_int(row["program_id"]));
    }
  }
  DynArray pairs;
  for (const auto& [turn, program] : programs) pairs.push_back(DynArray{turn, program});
  return pairs;
}

}  // namespace velmor::career
