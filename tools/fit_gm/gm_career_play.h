// Practice Grand Masters careers played in this process, each home turn seen through the
// first-generation model's own view and actions. A look-ahead teacher scores every legal action by
// playing the career out from a copy of the game, with the practice game's own player as the
// baseline and the same dice for every action; the practice player also answers every screen that
// is not a home turn (events, races, the goddess races, the finish).
#pragma once

#include <array>
#include <vector>

#include "engines/grand_masters/gm_classic_decide.h"

namespace velmor::fit {

inline constexpr size_t kGmInputs = engines::kGmClassicInputs;
inline constexpr size_t kGmActions = engines::kGmClassicActions;

struct GmSample {
  std::vector<float> observation;  // kGmInputs values
  std::array<u8, kGmActions> legal{};
  u8 label = 0;  // a legal action
  double value_target = 0;
};

// Who picks the command of a home turn; races are kept to the turns that offer nothing else.
// Taught: the policy moves and the teacher labels the turns it reaches.
enum class GmMover : u8 { Teacher, Taught, Policy, Baseline, Random };

struct GmCareerRecord {
  std::vector<GmSample> samples;  // the teacher's labels, when it looked ahead
  double rank_score = 0;          // the finished career's, as the game scores it
  bool goals_met = false;
  u64 turns = 0;  // home turns decided
};

// The career of that seed on the account, in the practice world `world_seed`. `network` plays for
// the policy mover.
GmCareerRecord gm_career_play(u64 world_seed, u64 career_seed, GmMover mover,
                              const engines::NetworkLayers* network);

// The career's final score is learned in these units by the value network, so that the
// forecast of a line (value x 1000) reads as rank score.
inline constexpr double kGmValueScale = 1000.0;

}  // namespace velmor::fit
