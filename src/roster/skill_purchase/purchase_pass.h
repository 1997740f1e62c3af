// One purchase, from the question whether any is due to the game's last reply.
#pragma once

#include <string_view>
#include <vector>

#include "roster/skill_purchase/purchase_api.h"
#include "roster/skill_purchase/purchase_memory.h"
#include "roster/skills/skill_data.h"

namespace velmor::roster {

class SkillEvolutions;

// What the steps of a purchase share.
struct PurchasePass {
  const SkillData& skills;
  PurchaseMemory& memory;
  SkillPurchaseApi& api;
  PurchaseClock& clock;
  const SkillEvolutions* evolutions;  // Null where skills do not evolve.
  std::string_view endpoint_family;   // For error texts.

  // Follows the game's replies.
  DynValue state;
  i64 turn = 0;
  i64 bought = 0;

  // Valid until the next request.
  const DynValue& trainee() const;
};

// Buys what is due, and leaves in the memory how that went.
void career_skill_purchase(PurchasePass& pass, const DynValue& preset, bool at_career_end);

// The candidates and the plan that a purchase would roughly have now, put into the memory.
void skill_purchase_preview(const SkillData& skills, PurchaseMemory& memory,
                            const DynValue& chara_info, const DynValue& preset);

}  // namespace velmor::roster
