/*
 * Turns a race id into the chance of meeting its requirement, first for a single run and then with
 * re-runs counted. The estimate finds the race's calendar row, builds an entry from what the
 * answer is keyed on, and searches the decision's cache before it asks the fitted model; a new
 * answer is stored under that key. The mean over several races calls the single estimate for each,
 * so it shares those entries. The cache must already be bound to this world, because an entry does
 * not record which world it came from.
 */
#include "engines/gm_state/race_estimate.h"

#include <algorithm>
#include <cmath>

#include "engines/gm_race/field_model.h"
#include "engines/gm_state/feature_cache.h"
#include "engines/sim_data/race_tables.h"

namespace velmor::engines {
namespace {

constexpr i64 kDirtGround = 2;
constexpr i64 kMostReruns = 3;

// The state's re-run permissions are kept as target race, finale, optional race.
u8 rerun_permission(const SimState& state, RaceKind kind) {
  switch (kind) {
    case RaceKind::optional: return state.retry_allowed[2];
    case RaceKind::finale: return state.retry_allowed[1];
    // With no permission here, a goddess race gets the same figure with re-runs as without.
    case RaceKind::goddess: return 0;
    case RaceKind::goal: return state.retry_allowed[0];
  }
  return state.retry_allowed[0];
}

i64 runner_count(const SimWorld& world, const ProgramRow& row) {
  if (world.field_model) return gm_field_runner_count(*world.field_model, row.id, row.runners);
  return std::clamp<i64>(row.runners, 2, 18);
}

// The kind argument matters only for goal and goddess races; optional or finale questions that
// differ in it alone share one entry. Slot ratings are passed over by their marker, because their
// re-run figure is never worked out.
bool same_question(const RaceEstimateEntry& e, const RaceEstimateEntry& q) {
  const bool argument_counts = q.kind == RaceKind::goal || q.kind == RaceKind::goddess;
  return e.slot_marker == 0 && e.turn == q.turn && e.grade == q.grade && e.distance == q.distance &&
         e.dirt == q.dirt && e.reruns == q.reruns && e.rerun_permitted == q.rerun_permitted &&
         e.entrant == q.entrant && e.runners == q.runners && e.kind == q.kind &&
         (!argument_counts || e.kind_argument == q.kind_argument);
}

}  // namespace

RaceEstimate race_success_estimate(GmFeatureCache& cache, const SimWorld& world,
                                   const SimState& state, const RaceEntrant& entrant, i64 race_id,
                                   RaceKind kind, i64 kind_argument, i64 reruns) {
  const ProgramRow* row = race_table_row(world.race_tables(), race_id);
  // A race off the calendar has no row to rate it by: the estimate is absent.
  if (row == nullptr) return {};
  RaceEstimateEntry question{.entrant = entrant,
                             .turn = state.snapshot.turn,
                             .grade = row->grade,
                             .distance = row->distance,
                             .runners = runner_count(world, *row),
                             .reruns = reruns,
                             .kind = kind,
                             .kind_argument = kind_argument,
                             .dirt = static_cast<u8>(row->ground == kDirtGround ? 1 : 0),
                             .rerun_permitted = rerun_permission(state, kind)};
  for (const RaceEstimateEntry& entry : cache.races) {
    if (same_question(entry, question)) {
      ++cache.counters.race_hits;
      return entry.answer;
    }
  }
  ++cache.counters.race_misses;
  // The query holds the argument in a byte, so 300 becomes 255 and -1 becomes 0, while the cache
  // key keeps the full value.
  const GmRaceQuery query{.race_id = race_id,
                          .grade = row->grade,
                          .distance = row->distance,
                          .turn = question.turn,
                          .runners = question.runners,
                          .kind = kind,
                          .kind_argument = static_cast<u8>(std::clamp<i64>(kind_argument, 0, 255)),
                          .dirt = question.dirt};
  const GmRaceModel& model = world.race_outcome_model();
  const RacePrediction prediction = gm_race_model_predict(model, entrant, query);
  const double single = prediction.success;
  // The requirement is missed only if the first run and each re-run fail. With single 0.6, a
  // re-run chance of 0.5 and two re-runs, this becomes 0.25 and the result is 1 - 0.4 * 0.25 =
  // 0.9. It stays 1 without a re-run chance or permission, which leaves the result equal to
  // single.
  double keep_losing = 1.0;
  if (const auto rerun = logit_shift_prob(model, prediction);
      rerun && question.rerun_permitted != 0) {
    keep_losing =
        std::pow(1.0 - *rerun, static_cast<double>(std::clamp<i64>(reruns, 0, kMostReruns)));
  }
  question.answer = {
      .present = true, .single = single, .with_reruns = 1.0 - (1.0 - single) * keep_losing};
  cache.races.push_back(question);
  return question.answer;
}

RaceEstimate race_success_mean(GmFeatureCache& cache, const SimWorld& world, const SimState& state,
                               const RaceEntrant& entrant, const std::vector<i64>& race_ids,
                               RaceKind kind, i64 kind_argument, i64 reruns) {
  double single = 0, with_reruns = 0;
  i64 present = 0;
  for (i64 id : race_ids) {
    const RaceEstimate e =
        race_success_estimate(cache, world, state, entrant, id, kind, kind_argument, reruns);
    // An absent estimate is left out of the divisor too: 0.4, absent and 0.6 average to 0.5.
    if (!e.present) continue;
    single += e.single;
    with_reruns += e.with_reruns;
    ++present;
  }
  if (present == 0) return {};
  return {.present = true,
          .single = single / static_cast<double>(present),
          .with_reruns = with_reruns / static_cast<double>(present)};
}

// The pointers refer into the caller's vector, so they hold only while it lives and is not
// resized.
std::vector<const RouteTarget*> sort_targets_by_turn(const std::vector<RouteTarget>& targets) {
  std::vector<const RouteTarget*> sorted;
  for (const RouteTarget& t : targets) sorted.push_back(&t);
  std::stable_sort(sorted.begin(), sorted.end(), [](const RouteTarget* a, const RouteTarget* b) {
    return a->turn != b->turn ? a->turn < b->turn : a->id < b->id;
  });
  return sorted;
}

}  // namespace velmor::engines
