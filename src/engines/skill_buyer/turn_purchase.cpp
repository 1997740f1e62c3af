#include "engines/skill_buyer/turn_purchase.h"

#include <algorithm>
#include <map>

#include "core/value/value.h"
#include "engines/skill_buyer/purchase_attempt.h"
#include "engines/skill_buyer/purchase_checks.h"
#include "roster/skill_purchase/skill_plan_check.h"
#include "roster/skills/learn_lists.h"

namespace velmor::engines {
namespace {

// The turn of a state that the engine may plan for: a whole number, negative ones included.
std::optional<i64> plannable_turn(LearnedSkillBuyer& buyer, const DynValue& state) {
  if (!buyer.plans_skills(state) || !state["data"].is_object()) return std::nullopt;
  const DynValue& turn = state["data"]["chara_info"]["turn"];
  return turn.is_int() ? turn.as_int() : std::nullopt;
}

// The ids of the groups that may be bought now, each once; a group with one refused id is dropped.
std::vector<i64> checked_plan(const LearnedSkillBuyer& buyer, const SkillGroups& groups,
                              const DynValue& chara_info, const DynValue& preset) {
  std::vector<i64> ids;
  for (const std::vector<i64>& group : groups) {
    if (const auto refusal = purchase_precheck(buyer, chara_info, preset, group)) {
      kLearnedLog.info("{}: skill purchase {} skipped: {}", kPlanLabel, py_int_list_repr(group),
                       *refusal);
    } else {
      push_new_ids(ids, group);
    }
  }
  return ids;
}

roster::PurchaseResult plan_buy(LearnedSkillBuyer& buyer, game::CareerApi& api,
                                const DynValue& state, const std::vector<i64>& ids, i64 turn) {
  PurchaseAnswer answer = purchase_attempt(buyer, api, ids, turn);
  if (!answer.reply) {
    kLearnedLog.warn(
        "{}: skill purchase at turn {} failed: {}; the career is read again and goes on",
        kPlanLabel, turn, answer.error);
    buyer.reread_needed_set();
    return {state, 0};
  }
  // The reply, not a merge into the state: the career code reads the career again after it.
  return {std::move(*answer.reply), std::ssize(ids)};
}

}  // namespace

std::optional<roster::PurchaseResult> learned_turn_purchase(
    LearnedSkillBuyer& buyer, const roster::CareerPurchaseTools& tools, const DynValue& state,
    const DynValue& preset) {
  const std::optional<i64> turn = plannable_turn(buyer, state);
  if (!turn || buyer.turn_consulted(*turn)) return std::nullopt;

  buyer.attempt_records_clear();
  engine_blocked_skills_send(buyer, preset);
  engine_priority_groups_send(buyer, preset);
  const auto plan = buyer.engine().turn_skill_plan(state["data"]);
  // Without a plan the turn stays open, so that a later call in it asks again.
  if (!plan) return std::nullopt;
  buyer.turn_consulted_mark(*turn);

  if (!plan->ok()) {
    kLearnedLog.warn("{}; Velmor's skill buyer buys this turn", plan->error());
    return buyer.standard_purchase(tools, state, preset, false);
  }
  const std::vector<i64> ids =
      checked_plan(buyer, plan->value(), state["data"]["chara_info"], preset);
  if (ids.empty()) return std::nullopt;
  return plan_buy(buyer, tools.api, state, ids, *turn);
}

void engine_blocked_skills_send(LearnedSkillBuyer& buyer, const DynValue& preset) {
  buyer.engine().set_blocked_skills(roster::preset_blocked_skill_ids(buyer.skills(), preset));
}

void engine_priority_groups_send(LearnedSkillBuyer& buyer, const DynValue& preset) {
  SkillGroups groups;
  if (roster::has_user_learn_lists(preset)) {
    const roster::LearnLists lists = roster::user_learn_lists(preset);
    const roster::SkillTable& table = buyer.skills().table;
    std::map<i64, std::vector<i64>> by_priority;
    for (const i64 id : table.ids()) {
      const i64 priority = roster::learn_list_priority(id, table[id].name, lists);
      if (priority < roster::kNotListed) by_priority[priority].push_back(id);
    }
    for (auto& [priority, ids] : by_priority) {
      std::ranges::sort(ids);
      groups.push_back(std::move(ids));
    }
  }
  buyer.engine().set_skill_priorities(groups);
}

}  // namespace velmor::engines
