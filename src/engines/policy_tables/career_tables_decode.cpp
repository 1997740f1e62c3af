// The whole decoding of a merged array map, section by section in a fixed order, so that of
// several faulty arrays it is always the same one that is reported.
#include <fmt/core.h>

#include <cmath>

#include "engines/policy_tables/career_tables.h"
#include "engines/policy_tables/section_reads.h"
#include "engines/policy_tables/table_failure.h"

namespace velmor::engines {
namespace {

// Arrays shorter than expected are accepted: each missing element leaves the default of
// CareerKnobs in place. Knobs of {1.0, 0.3} set knob_0 and knob_1, while knob_2 stays 1.0 and
// knob_3_on stays false. A gold_h of one element leaves gold_h_1 at -1.
CareerKnobs career_knobs(const PackArrays& arrays) {
  const SectionReader car(arrays, "t.car.");
  const Reals knobs = car.floats("knobs");
  const Ints gold_h = car.ints("gold_h");
  CareerKnobs k;
  k.inf = car.ints("inf");
  k.khint = car.ints("khint");
  k.sq_kind = car.ints("sq_kind");
  if (!gold_h.empty()) k.gold_h_0 = gold_h[0];
  if (gold_h.size() >= 2) k.gold_h_1 = gold_h[1];
  if (!knobs.empty()) k.knob_0 = knobs[0];
  if (knobs.size() >= 2) k.knob_1 = knobs[1];
  if (knobs.size() >= 3) k.knob_2 = knobs[2];
  // A NaN is not 0.0 either.
  k.knob_3_on = knobs.size() >= 4 && !(knobs[3] == 0.0);
  return k;
}

GoalsTable goals_table(const PackArrays& arrays) {
  const SectionReader goals(arrays, "t.goals.");
  GoalsTable t;
  t.p_grade = goals.ints("p_grade");
  t.p_fan = goals.ints("p_fan");
  t.p_round = goals.ints("p_round");
  t.c_race = goals.floats("c_race");
  t.u_race = goals.floats("u_race");
  t.pool = goals.ints("pool");
  t.pool_k = goals.ints("pool_k");
  // The pool is held as one flat list, so its second dimension is kept to find where a row begins.
  t.pool_width = goals.dim("pool", 1);
  t.goal_n = goals.ints("goal_n");
  t.has_fatigue = goals.ints("has_fatigue");
  t.r_cv2 = goals.ints("r_cv2");
  return t;
}

// Copies the values from begin up to begin + length. The bound is checked before the iterators are
// formed, since moving one past the end is undefined; a slice that ends exactly at the last value
// is accepted.
std::vector<float> model_slice(const std::vector<float>& values, u64 begin, u64 length,
                               const std::string& name) {
  if (begin + length > values.size()) fail_table(name + ": fewer values than its models need");
  return {values.begin() + static_cast<std::ptrdiff_t>(begin),
          values.begin() + static_cast<std::ptrdiff_t>(begin + length)};
}

// One layer as stored, with the values of all models together. The shape is that of the weights;
// the biases are measured against it later.
struct LayerArrays {
  std::vector<u64> shape;
  std::vector<float> weights;
  std::vector<float> biases;
};

// Probes depth 0, 1, 2 and so on until a weights array is absent, so the depths must have no gap:
// with 0, 1 and 3 present, layer 3 is not read. Weights without biases are a failure, not an end.
std::vector<LayerArrays> race_layers(const PackArrays& arrays) {
  std::vector<LayerArrays> layers;
  for (size_t depth = 0;; ++depth) {
    const std::string weights_name = fmt::format("t.race.{}.0", depth);
    const std::string biases_name = fmt::format("t.race.{}.1", depth);
    const auto weights = arrays.find(weights_name);
    if (weights == arrays.end()) break;
    auto weight_values = refpack_f32_array(weights->second);
    if (!weight_values) fail_table(weights_name);
    const auto biases = arrays.find(biases_name);
    // Absent biases and biases that do not decode both end as nullopt and so give the same
    // failure.
    auto bias_values = biases == arrays.end() ? std::nullopt : refpack_f32_array(biases->second);
    if (!bias_values) fail_table(biases_name);
    layers.push_back({weights->second.shape, std::move(*weight_values), std::move(*bias_values)});
  }
  return layers;
}

// Turns the storage by layer into one list of layers per model. With weights of shape {2, 3, 4},
// model 1 takes weights 12 to 23 and biases 4 to 7.
std::vector<RaceModel> race_models(const PackArrays& arrays) {
  const std::vector<LayerArrays> layers = race_layers(arrays);
  // At least one layer is required, and its first dimension must exist before it is read as the
  // model count.
  if (layers.empty() || layers[0].shape.empty()) fail_table("t.race.0.0");
  // The first layer sets the model count for every depth. A deeper layer with values for fewer
  // models fails in model_slice; values beyond this count are left unread.
  const u64 models = layers[0].shape[0];
  std::vector<RaceModel> result(models);
  for (size_t depth = 0; depth < layers.size(); ++depth) {
    const LayerArrays& layer = layers[depth];
    const std::string name = fmt::format("t.race.{}.0", depth);
    // Guards the reads of shape[1] and shape[2] below.
    if (layer.shape.size() < 3) fail_table(name + ": fewer than three dimensions");
    const u64 rows = layer.shape[1];
    const u64 cols = layer.shape[2];
    for (u64 model = 0; model < models; ++model) {
      result[model].push_back(RaceModelLayer{
          model_slice(layer.weights, model * rows * cols, rows * cols, name),
          model_slice(layer.biases, model * cols, cols, fmt::format("t.race.{}.1", depth)), rows,
          cols});
    }
  }
  return result;
}

}  // namespace

Outcome<std::vector<RaceModel>> refpack_race_models(const PackArrays& arrays) {
  return table_outcome([&] { return race_models(arrays); });
}

// The calls run one after another and the first failure ends the decoding, so moving a line
// changes which faulty array gets reported. The knobs, goals and race models are read by local
// functions that raise the failure directly; the other sections return an Outcome, which take
// unwraps.
Outcome<CareerTables> refpack_encode(const PackArrays& arrays) {
  return table_outcome([&] {
    CareerTables tables;
    tables.knobs = career_knobs(arrays);
    tables.act = take(planner_tables_build(arrays));
    tables.training = take(refpack_decode_training(arrays));
    tables.grand_live = take(refpack_decode_grand_live(arrays));
    tables.goals = goals_table(arrays);
    tables.races = take(refpack_decode_races(arrays));
    tables.race_models = race_models(arrays);
    tables.events = take(refpack_decode_events(arrays));
    tables.pal = take(refpack_decode_pal(arrays));
    tables.skill_options = take(refpack_decode_skill_options(arrays));
    tables.skills = take(refpack_decode_skills(arrays));
    return tables;
  });
}

}  // namespace velmor::engines
