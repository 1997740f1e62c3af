// The skill buyer of careers that a learned engine may play. In a Grand Masters career whose engine
// plans skills, it buys the engine's plan turn by turn, and at the career's end first the top of
// the Skills-to-Buy list, then the skills that open pink evolutions, then the engine's own plan;
// the standard buyer spends what is left. In every other career it is the standard buyer.
#pragma once

#include <memory>
#include <optional>

#include "engines/skill_buyer/skill_plan_source.h"
#include "roster/skill_purchase/skill_buyer.h"

namespace velmor::game {
class CareerApi;
}

namespace velmor::engines {

// What one career-end step hands to the next.
struct SkillStepOutcome {
  DynValue state;
  i64 bought = 0;  // distinct skill ids
  // False when a purchase went through but the state no longer shows it; it is then the step's
  // input, and the later learned steps would plan from a stale career.
  bool state_ok = true;
};

class LearnedSkillBuyer final : public roster::SkillBuyer {
 public:
  LearnedSkillBuyer(roster::SharedSkillData skills, std::shared_ptr<SkillPlanSource> engine);

  void career_reset() override;
  void turn_reset() override;
  roster::PurchaseResult purchase(const roster::CareerPurchaseTools& tools, DynValue state,
                                  const DynValue& preset, bool at_career_end) override;
  std::optional<roster::PurchaseResult> purchase_before_decision(
      const roster::CareerPurchaseTools& tools, const DynValue& state,
      const DynValue& preset) override;
  // The standard buyer's records, then the learned steps'.
  DynArray attempts() const override;
  bool state_reread() const override;

  // What the learned steps share.

  SkillPlanSource& engine() { return *engine_; }
  // Whether the engine plans the skills of this career.
  bool plans_skills(const DynValue& state);
  roster::SkillIds refused_this_career() const;
  // One request per record: "turn", "selected", "attempt", "payload" and "result".
  DynArray& attempt_records() { return attempt_records_; }
  const DynArray& attempt_records() const { return attempt_records_; }
  void attempt_records_clear();
  // The per-turn plan failed to buy; the career is read again.
  void reread_needed_set() { reread_needed_ = true; }
  // Whether the engine has given its plan, or failed to, for this turn.
  bool turn_consulted(i64 turn) const { return handled_turn_ == turn; }
  void turn_consulted_mark(i64 turn) { handled_turn_ = turn; }
  // The standard buyer's own purchase.
  roster::PurchaseResult standard_purchase(const roster::CareerPurchaseTools& tools, DynValue state,
                                           const DynValue& preset, bool at_career_end);

 private:
  std::shared_ptr<SkillPlanSource> engine_;
  std::optional<i64> handled_turn_;
  DynArray attempt_records_;
  bool reread_needed_ = false;
  // The career's end begins with the Skills-to-Buy list.
  bool skills_to_buy_first_ = true;
};

// Makes a learned buyer for each career.
roster::SkillBuyerMaker learned_skill_buyer_maker(std::shared_ptr<SkillPlanSource> engine);
// The learned buyer when the run has Grand Masters hooks; else nothing, and the standard buyer.
roster::SkillBuyerMaker run_skill_buyer_maker(const EngineHooksPair& hooks);

}  // namespace velmor::engines
