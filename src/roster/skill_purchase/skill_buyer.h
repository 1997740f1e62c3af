// Spends a trainee's skill points, during a career and at its end. A buyer belongs to one thread.
// Nothing here throws: the game's refusals and errors end in the log and in last_outcome().
// A learned engine puts its own plan on top by overriding the virtual operations.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "roster/skill_purchase/purchase_api.h"
#include "roster/skill_purchase/purchase_memory.h"
#include "roster/skill_purchase/skill_buyer_maker.h"
#include "roster/skills/skill_data.h"

namespace velmor::game {
class CareerApi;
}

namespace velmor::roster {

class SkillEvolutions;

struct UnboughtSkill {
  std::string name;
  std::string reason;
};

// What a career lends its buyer for one purchase.
struct CareerPurchaseTools {
  game::CareerApi& api;
  PurchaseClock& clock;
  const SkillEvolutions* evolutions = nullptr;
};

class SkillBuyer {
 public:
  explicit SkillBuyer(SharedSkillData skills);
  virtual ~SkillBuyer();

  // When a career starts.
  virtual void career_reset();
  // When the career state was loaded anew.
  void reload_reset();
  // In each step of the turn loop.
  virtual void turn_reset();

  // Buys what is due; at the career's end, whatever the points pay for.
  virtual PurchaseResult purchase(const CareerPurchaseTools& tools, DynValue state,
                                  const DynValue& preset, bool at_career_end);
  // Nothing when nothing was done, which is always so without a learned engine.
  virtual std::optional<PurchaseResult> purchase_before_decision(const CareerPurchaseTools& tools,
                                                                 const DynValue& state,
                                                                 const DynValue& preset);
  // As purchase(), for any way of reaching the game.
  PurchaseResult purchase_through(SkillPurchaseApi& api, PurchaseClock& clock, DynValue state,
                                  const DynValue& preset, bool at_career_end,
                                  const SkillEvolutions* evolutions = nullptr);

  // For each request of the last purchase: "turn", "selected", "attempt", "payload" and "result".
  virtual DynArray attempts() const;
  // Whether the career has to be read again after the last purchase.
  virtual bool state_reread() const;

  // The view for turn records.

  // Fills the last candidates and the last plan without buying.
  void preview(const DynValue& state, const DynValue& preset);
  const SkillData& skills() const { return *skills_; }
  // Nothing for an unknown skill.
  std::optional<i64> skill_group_of(i64 skill_id) const;
  std::optional<std::string> skill_name_of(i64 skill_id) const;
  // The hinted skills that the preset wants.
  DynArray skill_candidates_json(const DynValue& chara_info, const DynValue& preset) const;
  // What one item of "skill_tips_array" resolves to, or why it is skipped.
  DynValue skill_resolution_explain(const DynValue& hint, const SkillIds& owned,
                                    const DynValue& preset) const;
  // The same for many items, handed to `take` in turn; the preset's lists are worked out once.
  void skill_resolutions_explain(
      std::span<const DynValue> hints, const SkillIds& owned, const DynValue& preset,
      const std::function<void(const DynValue& hint, const DynValue& resolution)>& take) const;
  DynArray last_candidates_json() const;
  DynArray last_plan_json() const;
  DynArray last_sent_json() const;
  const DynValue& last_outcome() const { return memory_.last_outcome; }
  // What this career has bought and what the game refused.
  const CareerPurchases& career_purchases() const { return memory_.career; }
  // Bought this career by other means; they are not bought again, even from a state that does not
  // show them yet.
  void bought_elsewhere(std::span<const i64> skill_ids);

  // The report at the career's end.

  // What the game refused although the points were there, sorted.
  std::vector<std::string> refused_skill_names() const;
  // Why each name in the preset's "skillAssignments" was not bought.
  std::vector<UnboughtSkill> unbought_skill_reasons(const DynValue& preset) const;
  // What is still for sale; empty when no points are left.
  std::string cheapest_skill_note(const DynValue& state, const DynValue& preset) const;

 private:
  SharedSkillData skills_;
  PurchaseMemory memory_;
  // The path of the career's endpoints, for error texts.
  std::string probe_text_ = "single_mode";
};

}  // namespace velmor::roster
