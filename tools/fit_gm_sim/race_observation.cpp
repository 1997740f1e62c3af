/*
 * Builds one race model row from a watched race by joining three sources. The program id finds the
 * race's fixed facts, the reply before the race is rebuilt into a simulator state, and the watched
 * result supplies place, margin and activations. Entrant features, skills and route targets are
 * all read from that one state.
 */
#include "fit_gm_sim/race_observation.h"

#include <algorithm>

#include "engines/gm_world/gm_world_model.h"
#include "engines/sim_data/race_tables.h"
#include "engines/sim_data/snapshot_reader.h"
#include "engines/simulator/race_draws.h"
#include "engines/simulator/sim_state_build.h"

namespace velmor::fit {
namespace {

using engines::RaceKind;

constexpr i64 kFinalTurn = 78;
constexpr i64 kDirtGround = 2;
// The gaps that part the margin classes, in seconds.
constexpr std::array<double, 4> kMarginEdges{0.125, 5.0 / 12.0, 2.0 / 3.0, 1.0};

// Turns 1 to 24 give 1, 25 to 48 give 2, and later turns give 3.
u8 goddess_argument(i64 turn) { return turn <= 24 ? 1 : turn <= 48 ? 2 : 3; }

// A race target of the route at that turn: its worst accepted place.
std::optional<i64> target_place(const engines::SimState& state, i64 turn) {
  for (const engines::RouteTarget& target : state.targets) {
    if (target.turn == turn && target.condition_kind == 0) return target.value_1;
  }
  return std::nullopt;
}

}  // namespace

// Counts the edges strictly exceeded, so classes run from 0 to 4: a gap of exactly 0.125 stays in
// class 0, while 0.5 passes two edges and gives 2.
u8 margin_class_of(double seconds) {
  return static_cast<u8>(
      std::ranges::count_if(kMarginEdges, [&](double e) { return seconds > e; }));
}

// Bands hold three counts each up to a cap: 1 to 3 give 1, 4 to 6 give 2, and 10 or more give 4.
u8 activation_band_of(i64 activations) {
  if (activations <= 0) return 0;
  return static_cast<u8>(std::min<i64>((activations - 1) / 3 + 1, 4));
}

std::optional<RaceObservation> race_observation(const engines::SimWorld& world,
                                                const WatchedRace& race) {
  const engines::ProgramRow* row = engines::race_table_row(world.race_tables(), race.program_id);
  if (row == nullptr) return std::nullopt;
  auto snapshot = engines::sim_snapshot_from_reply(race.before);
  if (!snapshot) return std::nullopt;
  const engines::SimState state = engines::sim_state_build(world, {}, std::move(*snapshot));
  const engines::SkillBook* book = world.gm().skill_book.get();

  RaceObservation seen;
  seen.entrant = engines::race_entrant_features(state, book);
  seen.skills = engines::learned_skill_ids(state, book);
  engines::GmRaceQuery& query = seen.query;
  query.race_id = row->id;
  query.grade = row->grade;
  query.distance = row->distance;
  query.turn = race.turn;
  query.runners = race.runners;
  query.dirt = row->ground == kDirtGround ? 1 : 0;
  // The order settles overlaps: a goddess race stays one even on a target turn, and from the final
  // turn on a route target is not consulted.
  if (race.goddess) {
    query.kind = RaceKind::goddess;
    query.kind_argument = goddess_argument(race.turn);
  } else if (race.turn >= kFinalTurn) {
    query.kind = RaceKind::finale;
  } else if (const auto place = target_place(state, race.turn)) {
    query.kind = RaceKind::goal;
    query.kind_argument = static_cast<u8>(std::clamp<i64>(*place, 0, 18));
  }
  seen.place = race.place;
  seen.margin_class = margin_class_of(race.margin_s);
  seen.activation_band = activation_band_of(race.activated);
  return seen;
}

}  // namespace velmor::fit
