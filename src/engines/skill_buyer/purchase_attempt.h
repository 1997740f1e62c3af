// How the learned steps buy: one request, the record it leaves, and how a career-end step carries
// the purchase into the career state.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/log/log.h"
#include "engines/skill_buyer/learned_skill_buyer.h"

namespace velmor::engines {

// The learned steps' lines are events of their own module.
inline constexpr Logger kLearnedLog("learned_v2");
// Begins the lines of the engine's own skill plan.
inline constexpr std::string_view kPlanLabel = "GM-24";

// The answer to one request: the game's reply, or the error that it failed with.
struct PurchaseAnswer {
  std::optional<DynValue> reply;
  std::string error;       // its display text
  bool transient = false;  // it may pass when sent again
};

// Sends the ids once and answers what came back; `record` is the request's record, its "result"
// still empty.
PurchaseAnswer purchase_send(const LearnedSkillBuyer& buyer, game::CareerApi& api,
                             std::span<const i64> ids, i64 turn, DynValue& record);

// One request that is never repeated; its record, with its result, joins the buyer's.
PurchaseAnswer purchase_attempt(LearnedSkillBuyer& buyer, game::CareerApi& api,
                                std::span<const i64> ids, i64 turn);

// The state after a career-end purchase of `bought` ids that went through with `reply`.
SkillStepOutcome state_after_purchase(game::CareerApi& api, const DynValue& state,
                                      const DynValue& reply, i64 bought);

// After a request that failed on its way back, the career as the game now has it: the state that
// shows it, and how many of the ids it learned. Nothing when the career cannot be read.
struct ReadBack {
  DynValue state;
  i64 learned = 0;
};
std::optional<ReadBack> read_back_after_failure(LearnedSkillBuyer& buyer, game::CareerApi& api,
                                                const DynValue& state, std::span<const i64> ids);

// Whether the ids may be bought now; else why the first may not.
std::optional<std::string> purchase_precheck(const LearnedSkillBuyer& buyer,
                                             const DynValue& chara_info, const DynValue& preset,
                                             std::span<const i64> ids);

}  // namespace velmor::engines
