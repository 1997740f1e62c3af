/*
 * Asks the hooks which kind of fill is wanted, has a race plan built around the races already
 * booked, and appends the new ones to the run settings. The finished plan then goes to the agenda
 * hook, if there is one. Any planning error stops here, since a career can run without fillers.
 */
#include "career/start/filler_races.h"

#include "career/placement/race_plan.h"
#include "career/runner/career_runner.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "data/snapshot/game_data_snapshot.h"

namespace velmor::career {
namespace {

// The calendar's id of a race is its year times this, plus its program.
constexpr i64 kCalendarYearStep = 100'000;

// The first switch that is on wins: fan farm, then all G1, then fan support. The exclusions come
// from fan support alone, and are taken even while its own fill is off.
void fill_choose(const RunnerHooks& hooks, RacePlanRequest& request) {
  if (hooks.fan_farm && hooks.fan_farm()) {
    request.fill = FillKind::FanFarm;
  } else if (hooks.fill_all_g1 && hooks.fill_all_g1()) {
    request.fill = FillKind::AllG1;
  } else if (hooks.fan_support_settings) {
    const DynValue support = hooks.fan_support_settings();
    if (support["it_fan_fill"].truthy()) request.fill = FillKind::FanSupport;
    request.exclusions = support["it_fan_exclude"];
  }
}

void plan_and_book(CareerRunner& runner, i64 card_id) {
  DynValue& settings = runner.career.settings;
  const data::GameDataSnapshot& data = *runner.career.data;
  RacePlanRequest request{.card_id = card_id, .scenario_id = quiet_int(settings["scenario_id"])};
  DynArray booked = py_items(settings["extra_race_list"]).all();
  // The planner is told of the preset's races, and the list is kept to be extended, so that they
  // stay booked beside the fillers.
  for (const DynValue& id : booked) request.booked_ids.push_back(quiet_int(id));
  fill_choose(runner.hooks, request);

  const RacePlan plan = race_plan_build(*data.route_tables, data.card_aptitudes, request);
  if (!plan.fill.empty()) {
    for (const DynValue& race : plan.fill) {
      // Year 2 with program 345 becomes 200345.
      booked.push_back(quiet_int(race["year"]) * kCalendarYearStep + quiet_int(race["program_id"]));
    }
    settings.set("extra_race_list", std::move(booked));
    kRunnerLog.info("Race plan: {} race(s) added ({}).", plan.fill.size(),
                    fill_kind_name(plan.fill_kind));
  }

  if (!runner.hooks.record_agenda) return;
  // Recorded even when no race was added, so that the agenda belongs to this career and not to the
  // last one.
  DynValue agenda = race_plan_summary(plan, data.route_tables->race_map);
  agenda.set("card_id", card_id);
  agenda.set("schedule", race_plan_schedule(plan));
  agenda.set("at", runner.clock.now());
  runner.hooks.record_agenda(agenda);
}

}  // namespace

void filler_races_plan(CareerRunner& runner, const DynValue& chara_info) {
  try {
    plan_and_book(runner, quiet_int(chara_info["card_id"]));
  } catch (const Error& error) {
    kRunnerLog.warn("filler planning failed: {}", error.message());
  }
}

}  // namespace velmor::career
