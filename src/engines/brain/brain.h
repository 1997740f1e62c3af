// The Grand Live engine's operations on its `Brain`: built once per career from master.mdb, the
// engine data's models.refpack and an optional tuned model; then, per turn, the move the policy
// finds most probable among the legal ones with the value of the state, and, per event whose
// options announce their rewards, the option whose outcome the value rates highest. Every failure
// is a text, and the player leaves that decision to the rules.
#pragma once

#include <optional>

#include "engines/brain/brain_core.h"
#include "engines/grand_live/gl_brain.h"

namespace velmor::engines {

using BrainPaths = BrainSources;

// The whole build, or the text of its first failure.
Outcome<std::unique_ptr<Brain>> brain_build(const BrainPaths& paths,
                                            const std::optional<PackArrays>& model,
                                            const TableSteps& steps = program_table_steps());
// Steps after the tables are built: models.refpack and the model laid over the arrays, the index
// lists, the decoded tables, the layers (which must chain 649 -> ... -> 19) and the skill meta.
Outcome<std::unique_ptr<Brain>> brain_assemble(MasterDb master, PackArrays engine_arrays,
                                               const std::optional<PackArrays>& model,
                                               const TableSteps& steps,
                                               const PackReadHook& read_hook = {});

// The policy reads 649 values and scores 19 slots, and each layer reads what the one before gives.
Outcome<Done> network_chain_check(const NetworkLayers& layers);

struct EvaluateOptions {
  std::vector<u64> banned_slots;   // dropped in this order while another slot stays legal
  bool skip_command_info = false;  // the reply's command list and the stat-cap rule are not used
  bool cap_filter = false;         // drop trainings whose gain a capped stat would waste
  // Only the lesson evaluation opens the board's squares to purchase moves.
  bool squares_open = false;
};

struct TurnChoice {
  u8 kind = 0;
  i64 move_id = 0;
  float probability = 0;
  double value = 0;
};

Outcome<TurnChoice> brain_evaluate(Brain& brain, const DynValue& reply,
                                   const EvaluateOptions& options);

struct OptionForecasts {
  std::vector<std::pair<i64, double>> forecasts;  // by ascending select_index
  Ints unread_lines;                              // display ids not applied, ascending, once each
  i64 chosen = 0;
};

Outcome<OptionForecasts> brain_event_choice(Brain& brain, const DynValue& career_data,
                                            const DynValue& choice_rewards,
                                            std::optional<i64> last_training_command);

// The engine state of a career reply, with the deck tables and the derived figures.
Outcome<EngineState> grand_live_preview(BrainCore& core, const DynValue& reply,
                                        bool skip_command_info);

struct ValueContext {
  const PolicyTables& deck_tables;
  const ReqObsArrays& req_obs;
  const NetworkLayers& layers;
};
double brain_value(const ValueContext& context, const EngineState& state);

// Slots 0-7 and 15 the reply's home_info command list offers; nothing without that list.
std::optional<std::array<bool, 19>> command_availability(const DynValue& reply);
// Training that command would waste more than half its gain on a capped stat.
bool training_overflows_cap(const DynValue& reply, u64 command_id);

// The parameter a training raised, for the reward lines that name "the trained stat".
enum class TrainedStat : u8 { None, Speed, Stamina, Power, Guts, Wiz };
TrainedStat trained_stat_of(std::optional<i64> command_id);
// Applies one announced reward line to a copy of the career data; false when it was not applied.
bool reward_line_apply(DynValue& career, const DynValue& line, const SkillMeta& skill_meta,
                       TrainedStat trained);

}  // namespace velmor::engines
