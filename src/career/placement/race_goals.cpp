/*
 * Builds the answer that lists a trainee's goals along with suggested extra races. The card id is
 * resolved to a character, whose goals are looked up for the scenario and copied into rows with
 * their fans. The card's aptitudes, raised by the parents if there are any, then go to the planner
 * together with the goals, and its entries are appended to the same rows and the same fan total.
 * Errors in the parent projection or in the planning are logged and cost only that step, so the
 * goals still come back.
 */
#include "career/placement/race_goals.h"

#include <algorithm>

#include "career/state/scenario.h"
#include "core/log/log.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "data/routes/career_route.h"
#include "roster/parents/aptitude_projection.h"

namespace velmor::career {
namespace {

constexpr Logger kLog("races");
// Smaller numbers are taken as character ids: 9,999 is used as it stands, while 10,000 goes
// through chara_id_of_card.
constexpr i64 kFirstCardId = 10'000;

// Every round other than 1 and 2 counts as the last, 0 included. Rounds 1 to 3 add up to 47,000.
i64 finale_fans(i64 round) {
  if (round == 1) return 7'000;
  return round == 2 ? 10'000 : 30'000;
}

// Nothing means that the fans are unknown, which differs from a race row that gives 0. Finale
// rounds are settled first because they need no program id; other goals need the kind
// "race_placement" and a row in the table.
std::optional<i64> fans_for_first(const DynValue& goal, std::span<const DynValue> race_rows) {
  if (goal["kind"] == "finale_round") return finale_fans(quiet_int(goal["round"]));
  const i64 program = quiet_int(goal["race"]["program_id"]);
  if (goal["kind"] != "race_placement" || program == 0) return std::nullopt;
  const auto row = std::ranges::find(
      race_rows, program, [](const DynValue& race) { return quiet_int(race["program_id"]); });
  if (row == race_rows.end()) return std::nullopt;
  return quiet_int((*row)["fans"]);
}

// The route owner's entry goes first and the trainee's own is used when that one is falsy. Within
// the routes, "0" serves as the fallback for a scenario without a route of its own.
const DynValue& route_of(const DynValue& characters, i64 route_owner, i64 chara_id,
                         i64 scenario_id) {
  const DynValue& routes = py_or(characters[std::to_string(route_owner)],
                                 characters[std::to_string(chara_id)])["routes"];
  return py_or(routes[std::to_string(scenario_id)], routes["0"]);
}

// Without parents, or when the projection throws an Error, the card's own grades are the result.
AptitudeGrades after_parents(const AptitudeGrades& own, const DynArray& parents) {
  try {
    if (!parents.empty()) return roster::post_parent_aptitudes(own, parents);
  } catch (const Error& error) {
    kLog.warn("post-parent aptitude projection failed: {}", error.message());
  }
  return own;
}

PlacementPlan filler_race_plan(const DynArray& goals, std::span<const DynValue> race_rows,
                               const AptitudeGrades& aptitudes, bool force_g1) {
  try {
    // No grades means an unknown card, so the planner is not run and the plan stays empty.
    if (aptitudes.empty()) return {};
    return plan_race_placement(goals, calendar_build(race_rows), aptitudes, {.force_g1 = force_g1});
  } catch (const Error& error) {
    kLog.warn("filler planning failed: {}", error.message());
    return {};
  }
}

}  // namespace

DynValue race_goals_routes(const RaceGoalsQuery& query, const RaceGoalsSources& sources) {
  const auto card_id = try_parse_int(query.card_id);
  if (!card_id) {
    return DynObject{{"success", false}, {"detail", "bad card_id"}, {"objectives", DynArray{}}};
  }
  const i64 chara_id = *card_id < kFirstCardId ? *card_id : data::chara_id_of_card(*card_id);
  // In MANT every trainee has the same goals.
  const i64 route_owner = query.scenario_id == scenario_number(ScenarioKind::Mant) ? 0 : chara_id;
  const DynValue goals =
      data::trainee_objectives_get(sources.career_objectives, route_owner, query.scenario_id);
  if (!goals.truthy()) {
    return DynObject{{"success", false},
                     {"detail", fmt::format("no objectives for chara {} (scenario {})", chara_id,
                                            query.scenario_id)},
                     {"chara_id", chara_id},
                     {"objectives", DynArray{}}};
  }

  DynArray rows;
  i64 total_fans = 0;
  for (const DynValue& goal : goals.items()) {
    DynObject row = goal.members();
    // The row is a copy, so removing a member leaves the objectives table as it was.
    row.remove("_raw");
    // A goal with unknown fans gets no "fans_first" and adds nothing to the total, but is still
    // listed.
    if (const auto fans = fans_for_first(goal, sources.race_rows)) {
      row.set("fans_first", *fans);
      total_fans += *fans;
    }
    rows.push_back(std::move(row));
  }
  const AptitudeGrades aptitudes = after_parents(sources.aptitudes_of(*card_id), query.parents);
  PlacementPlan plan =
      filler_race_plan(goals.items(), sources.race_rows, aptitudes, query.force_g1);
  for (DynValue& filler : plan.entries) {
    // The fans must be read before the next line moves the entry away.
    total_fans += quiet_int(filler["fans_first"]);
    rows.push_back(std::move(filler));
  }

  DynObject grades;
  for (const auto& [name, grade] : aptitudes) grades.set(name, grade);
  const DynValue& characters = sources.career_objectives["characters"];
  // The name comes from the trainee's own entry even where the route owner is 0, as that owner is
  // shared by all trainees.
  const DynValue& name = characters[std::to_string(chara_id)]["name"];
  return DynObject{{"success", true},
                   {"chara_id", chara_id},
                   {"card_id", *card_id},
                   {"scenario_id", query.scenario_id},
                   {"name", name},
                   {"name_en", name},
                   {"scenario_label", route_of(characters, route_owner, chara_id,
                                               query.scenario_id)["scenario_label"]},
                   {"objectives", std::move(rows)},
                   {"total_fans_first", total_fans},
                   {"aptitudes", std::move(grades)},
                   {"aptitude_after_parents", !query.parents.empty()},
                   {"force_g1", query.force_g1},
                   {"filler_notes", plan.notes},
                   {"filler_infeasible", std::move(plan.warnings)}};
}

}  // namespace velmor::career
