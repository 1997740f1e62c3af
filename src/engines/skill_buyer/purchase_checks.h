// The small questions that the learned skill purchases ask of the game's replies and errors. None
// of them fails: an unexpected shape gives false, nothing or an empty list.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/value/dyn_value.h"
#include "roster/skills/skill_entry.h"

namespace velmor::engines {

// Whether the game answered that it is busy: result code 208, as a whole number or its text.
bool reply_is_busy(const DynValue& reply);
// Whether a failed request may pass when sent again: the game was busy, or the network failed.
bool error_is_transient(const Error& error);

// A copy of the reply's "data"."chara_info", or of its own "chara_info" when it has no "data".
std::optional<DynValue> reply_chara_info(const DynValue& reply);
// The integer "skill_id" of each item of "skill_array", in order.
std::vector<i64> learned_skill_ids(const DynValue& chara_info);

// The career state's "data"."chara_info"."turn" when it is a whole number, else 0.
i64 state_turn(const DynValue& state);
// The ids, each once, in their first order.
void push_new_ids(std::vector<i64>& ids, std::span<const i64> more);
// The skills that buy the entry: its bundle, then itself, each once.
std::vector<i64> purchase_ids_of(const roster::SkillEntry& entry);

}  // namespace velmor::engines
