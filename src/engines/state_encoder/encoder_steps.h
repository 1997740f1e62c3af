// The steps of the career-state encoder, each filling its part of the engine state from the
// career state object. A step that fails throws the encoding's text (TableFailure); the encoder
// turns it into its answer.
#pragma once

#include <optional>

#include "core/value/dyn_value.h"
#include "engines/brain/brain_core.h"

namespace velmor::engines {

struct EncodeInput {
  const BrainCore& core;
  const DynValue& state;
  const DynValue* chara;  // chara_info; members of anything but an object read as absent

  const DynValue* chara_member(std::string_view name) const;
  const DynValue* state_member(std::string_view name) const { return state.find(name); }
};

// The training index of a command id: 101 and 601 speed, 105 and 602 stamina, 102 and 603 power,
// 103 and 604 guts, 106 and 605 wit.
std::optional<size_t> training_command_index(i64 command_id);
// The training ids in the order of five-entry lists.
inline constexpr i64 kTrainingIds[] = {101, 105, 102, 103, 106};

// More than `slots` values fail the encoding; fewer are padded with zeros.
Ints fit_slots(std::string_view name, size_t slots, Ints values);

void encode_trainee(const EncodeInput& in, EngineState& out);
void encode_deck_and_bonds(const EncodeInput& in, EngineState& out);
void encode_skills(const EncodeInput& in, EngineState& out);
void encode_history_and_phase(const EncodeInput& in, EngineState& out);
void encode_career_keys(const EncodeInput& in, EngineState& out);

void encode_hint_partners(const EncodeInput& in, EngineState& out);
void encode_supporters_outside_deck(const EncodeInput& in, EngineState& out);
void encode_live_activity(const EncodeInput& in, EngineState& out);
void encode_training_commands(const EncodeInput& in, EngineState& out);
void encode_live_members(const EncodeInput& in, EngineState& out);
void encode_performance_preview(const EncodeInput& in, EngineState& out);
void encode_board(const EncodeInput& in, EngineState& out);

void encode_event_flags(const PackIndex& ids, const DynValue& state, const DynValue* chara,
                        EngineState& out);
void encode_pal_progress(const PackIndex& ids, const DynValue& state, const DynValue* chara,
                         EngineState& out);
InspirationTable encode_inspiration(const BrainCore& core, const DynValue& state);

}  // namespace velmor::engines
