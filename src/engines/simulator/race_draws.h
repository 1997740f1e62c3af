// The random parts of a simulated race: how many run, the trainee as the race model reads her,
// and her result: a place (drawn from the prediction, or held to a range the caller asks for)
// with its margin class and skill-activation band.
#pragma once

#include <vector>

#include "engines/gm_race/field_model.h"
#include "engines/gm_race/race_model.h"
#include "engines/simulator/sim_rng.h"
#include "engines/simulator/sim_state.h"

namespace velmor::engines {

struct SkillBook;

// 2 to 18 runners for a programme the field model lists; always one draw.
i64 race_field_size(const GmFieldModel& field, const GmFieldProgram& row, SimRng& rng);
RaceEntrant race_entrant_features(const SimState& state, const SkillBook* book);
// The ids of the skills the trainee has learned, by the book's positions.
std::vector<i64> learned_skill_ids(const SimState& state, const SkillBook* book);

// What the result draws read beside the prediction.
struct RaceDrawContext {
  const GmRaceModel& model;
  GmRaceQuery query;
  RaceEntrant entrant{};
  SkillActivationCounts activation{};
};

struct RaceOutcome {
  i64 place = 1;
  u8 grade_a = 0;  // the margin class
  u8 grade_b = 0;  // the skill-activation band
};
// A place within lo..hi (clamped to the field; hi 0 reads as 1), then its two classes; three
// draws.
RaceOutcome race_outcome_sample(const RacePrediction& prediction, const RaceDrawContext& context,
                                i64 lo, i64 hi, SimRng& rng);

struct RaceResultDraw {
  i64 place = 1;
  u8 margin_class = 0;
  u8 activation_class = 0;
  bool within_limit = false;
};
// A place anywhere in the field, then its two classes; three draws.
RaceResultDraw race_result_draw(const RacePrediction& prediction, const RaceDrawContext& context,
                                SimRng& rng);

}  // namespace velmor::engines
