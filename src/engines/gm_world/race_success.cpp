/*
 * Works out the chance of reaching a required place by asking the race model for a single run and
 * then folding in the retries the state permits. The programme's table row and the field model
 * supply the query, and the trainee's features come from the state and the skill book.
 */
#include "engines/gm_world/race_success.h"

#include <algorithm>
#include <cmath>

#include "engines/sim_data/race_tables.h"
#include "engines/simulator/race_draws.h"

namespace velmor::engines {
namespace {

constexpr i64 kMaxAttempts = 3;
constexpr i64 kDirt = 2;

// Whether a failed attempt of this kind may run again: the state's retry flag of the kind.
bool may_retry(const SimState& state, RaceKind kind) {
  switch (kind) {
    case RaceKind::goal: return state.retry_allowed[0] != 0;
    case RaceKind::finale: return state.retry_allowed[1] != 0;
    case RaceKind::optional: return state.retry_allowed[2] != 0;
    case RaceKind::goddess: return false;
  }
  return false;
}

}  // namespace

std::optional<std::pair<double, double>> race_success_chance(
    const GmRaceModel& model, const GmFieldModel& field, const SkillBook* book,
    const SimState& state, i64 program_id, RaceKind kind, u8 place_count, i64 attempts) {
  const ProgramRow* row = race_table_row(program_id);
  if (row == nullptr) return std::nullopt;
  const GmFieldProgram* fielded = gm_field_program(field, program_id);
  // The field model's own runner count goes in as it is; only the fallback from the table is held
  // to 2 to 18.
  const i64 runners =
      fielded != nullptr ? fielded->modal_runners : std::clamp<i64>(row->runners, 2, 18);
  GmRaceQuery query;
  query.race_id = program_id;
  query.grade = row->grade;
  query.distance = row->distance;
  query.turn = state.snapshot.turn;
  query.runners = runners;
  query.kind = kind;
  query.kind_argument = place_count;
  query.dirt = row->ground == kDirt ? 1 : 0;
  const RacePrediction prediction =
      gm_race_model_predict(model, race_entrant_features(state, book), query);
  const double p = prediction.success;
  double again = 0;
  if (auto shifted = logit_shift_prob(model, prediction); shifted && may_retry(state, kind)) {
    again = *shifted;
  }
  const i64 n = std::clamp<i64>(attempts, 0, kMaxAttempts);
  // The goal is missed only if the first run and all n further runs fail. With p 0.5, again 0.4
  // and n 2 this is 1 - 0.36 * 0.5 = 0.82. When again or n is 0 the power is 1 and the chance is
  // p.
  const double chance = 1 - std::pow(1 - again, static_cast<double>(n)) * (1 - p);
  return std::make_pair(p, chance);
}

}  // namespace velmor::engines
