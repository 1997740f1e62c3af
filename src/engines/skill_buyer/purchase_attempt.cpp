/*
 * Sends a skill purchase to the game, keeps a record of it and works out the career state that
 * follows. purchase_send makes the request and fills the record; purchase_attempt wraps it, adds
 * the result and tells the buyer which ids were bought. A caller then turns to
 * state_after_purchase when a reply came, or to read_back_after_failure when the reply may have
 * been lost. Both put a new chara_info into a copy of the caller's state and leave the rest of it
 * alone.
 */
#include "engines/skill_buyer/purchase_attempt.h"

#include "core/ranges.h"
#include "engines/skill_buyer/purchase_checks.h"
#include "game/api/career_api.h"
#include "roster/skill_purchase/purchase_request.h"
#include "roster/skill_purchase/skill_plan_check.h"

namespace velmor::engines {
namespace {

// The state with the trainee of `chara_info`; nothing when it has no "data" to hold her.
std::optional<DynValue> with_chara_info(const DynValue& state, DynValue chara_info) {
  if (!state["data"].is_object()) return std::nullopt;
  DynValue updated = state;
  updated.slot("data").set("chara_info", std::move(chara_info));
  return updated;
}

}  // namespace

PurchaseAnswer purchase_send(const LearnedSkillBuyer& buyer, game::CareerApi& api,
                             std::span<const i64> ids, i64 turn, DynValue& record) {
  const DynArray items = roster::skill_items_json(buyer.skills().table, ids);
  // Filled before anything is sent, so the caller has a full record of the request even when it
  // fails.
  record = DynObject{{"turn", turn},
                     {"selected", items},
                     {"attempt", items},
                     {"payload", items},
                     {"result", DynObject()}};
  // Its outcome does not matter: a wait that was cut short still lets the purchase go.
  attempt([&] { api.pacing_wait(game::CareerPause::Thinking); });
  // An Error becomes part of the answer; an exception of another type passes through, and
  // purchase_attempt then keeps no record.
  try {
    return {.reply = api.gain_skills(items, turn)};
  } catch (const Error& error) {
    return {.error = error.message(), .transient = error_is_transient(error)};
  }
}

PurchaseAnswer purchase_attempt(LearnedSkillBuyer& buyer, game::CareerApi& api,
                                std::span<const i64> ids, i64 turn) {
  DynValue record;
  PurchaseAnswer answer = purchase_send(buyer, api, ids, turn, record);
  if (answer.reply) {
    buyer.bought_elsewhere(ids);
    record.set("result", DynObject{{"result", "ok"}, {"turn", turn}, {"count", ids.size()}});
  } else {
    record.set("result", DynObject{{"result", "failed"}, {"turn", turn}, {"error", answer.error}});
  }
  buyer.attempt_records().push_back(std::move(record));
  return answer;
}

SkillStepOutcome state_after_purchase(game::CareerApi& api, const DynValue& state,
                                      const DynValue& reply, i64 bought) {
  if (auto chara_info = reply_chara_info(reply)) {
    if (auto updated = with_chara_info(state, std::move(*chara_info))) {
      return {std::move(*updated), bought, true};
    }
  }
  // Also reached when the reply had a chara_info but the state has no "data" object. A career read
  // now could not be stored either, so none is requested.
  if (state["data"].is_object()) {
    const auto read = attempt([&] { return api.load_career(); });
    if (auto chara_info = read ? reply_chara_info(*read) : std::nullopt) {
      // The test above guarantees the "data" object, so with_chara_info surely has a value to
      // dereference.
      return {*with_chara_info(state, std::move(*chara_info)), bought, true};
    }
  }
  // The final false tells the caller that this is the old state, which does not show the purchase.
  return {state, bought, false};
}

std::optional<ReadBack> read_back_after_failure(LearnedSkillBuyer& buyer, game::CareerApi& api,
                                                const DynValue& state, std::span<const i64> ids) {
  const auto read = attempt([&] { return api.load_career(); });
  auto chara_info = read ? reply_chara_info(*read) : std::nullopt;
  if (!chara_info) return std::nullopt;
  const std::vector<i64> learned = learned_skill_ids(*chara_info);
  ReadBack back{.state = state};
  for (const i64 id : ids) {
    if (!contains(learned, id)) continue;
    buyer.bought_elsewhere({&id, 1});
    ++back.learned;
  }
  // Without a "data" object the given state goes back unchanged, but the count of learned ids
  // still holds.
  if (auto updated = with_chara_info(state, std::move(*chara_info)))
    back.state = std::move(*updated);
  return back;
}

std::optional<std::string> purchase_precheck(const LearnedSkillBuyer& buyer,
                                             const DynValue& chara_info, const DynValue& preset,
                                             std::span<const i64> ids) {
  return roster::engine_skill_plan_check(buyer.skills(), buyer.refused_this_career(), chara_info,
                                         preset, ids);
}

}  // namespace velmor::engines
