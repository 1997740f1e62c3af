// Practice Grand Masters careers played in this process and seen as GM-24 sees them in the
// program: every exchange goes to the career recorder, every home turn becomes a GM-24 state of
// the practice reply, on its Wisdom screen when the goddess's wisdom is held and on its Command
// screen. A look-ahead teacher scores each legal command, with and without the wisdom, by playing
// the career out from a copy of the game with the practice game's own player on the same dice;
// the practice player answers every screen that is not a home turn.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engines/gm_career_record/gm_career_record.h"
#include "engines/grand_masters_model/gm_loaded_model.h"
#include "engines/simulator/sim_state.h"

namespace velmor::fit {

inline constexpr size_t kGm24Inputs = engines::kGmObsWidthV2;
inline constexpr size_t kGm24Actions = engines::kGm24Actions;
// The Skill screen's actions: hold, then the purchase options 1 to 3.
inline constexpr u8 kGm24HoldSkills = 19, kGm24LastSkillOption = 22;

struct Gm24Sample {
  std::vector<float> observation;  // kGm24Inputs values
  std::array<u8, kGm24Actions> legal{};
  u8 label = 0;  // a legal action
  double value_target = 0;
};

// Taught: the policy moves and the teacher labels the turns it reaches.
enum class Gm24Mover : u8 { Teacher, Taught, Policy, Baseline, Random };

struct Gm24Career {
  std::vector<Gm24Sample> samples;
  double rank_score = 0;
  bool goals_met = false;
  u64 turns = 0;                       // home turns with a choice
  u64 decided = 0;                     // of those, turns whose command the model or its rules chose
  u64 refused = 0;                     // skill purchases the game refused
  std::vector<double> state_build_ms;  // every state built, in milliseconds
};

// The world of the practice game's master.mdb with GM-24's tables, for states alone: a network of
// zeros, serving the Command and Wisdom screens (the Skill screen is the tool's own to ask).
// `folder` takes the master.mdb and the card list.
std::shared_ptr<engines::GmLoadedModel> gm24_practice_model(u64 world_seed, const Path& folder);

// How the teacher looks ahead: in copies of the practice game by its own player, or in the
// simulator by its baseline rule. It scores an option by the mean of `lookaheads` careers played
// out from it, each on dice of its own that every option of the decision shares; in the practice
// game the first of them throws the career's own dice.
struct Gm24Teacher {
  bool simulator = false;
  u64 lookaheads = 1;
};

// The simulated state of a practice home turn's reply, as the program's skill plan starts it;
// none when the reply does not describe a turn of a cast the world knows.
std::optional<engines::SimState> gm24_turn_sim_state(const engines::GmLoadedModel& model,
                                                     engines::GmCareerRecord& record,
                                                     const DynValue& raw);

// `network` plays for the policy and the taught movers.
Gm24Career gm24_career_play(const engines::GmLoadedModel& model, u64 world_seed, u64 career_seed,
                            Gm24Mover mover, const engines::NetworkLayers* network,
                            const Gm24Teacher& teacher = {});

}  // namespace velmor::fit
