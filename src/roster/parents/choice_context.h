// What a preset and its trainee want of their parents' sparks.
#pragma once

#include <map>

#include "core/value/dyn_value.h"

namespace velmor::data {
struct GameDataSnapshot;
}

namespace velmor::roster {

// In the order of a card's ten grades.
enum class AptitudeIndex { Turf, Dirt, Sprint, Mile, Medium, Long, Front, Pace, Late, End };
// From the exact name of an aptitude spark.
std::optional<AptitudeIndex> aptitude_index_of(std::string_view name);

// Spark names with their weights, each name once.
using SparkWeights = std::vector<std::pair<std::string, double>>;

struct ParentChoiceContext {
  SparkWeights skill_weights;
  // The aptitudes that the preset's style and races call on and that are below S, each with its
  // grade from 1 (G) to 7 (A).
  std::map<AptitudeIndex, i64> weak_aptitudes;
  SparkWeights stat_priority;
};

struct ParentChoiceRequest {
  i64 card_id = 0;
  DynValue preset;
  std::vector<i64> deck_card_ids;
  i64 scenario_id = 0;
};

ParentChoiceContext parent_choice_context(const ParentChoiceRequest& request,
                                          const data::GameDataSnapshot& game_data);

}  // namespace velmor::roster
