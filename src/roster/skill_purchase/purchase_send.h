// Buying a plan: in one request, and skill by skill when the game refuses that.
#pragma once

#include "roster/skill_purchase/purchase_request.h"

namespace velmor::roster {

// Sends the entries that this career's shop sells and the points pay for, and nothing else.
SendEnd gain_skills_send(PurchasePass& pass, SkillEntries plan);

// For entries that were refused together. What is refused on its own too is given up until its
// hints change.
SendEnd skill_buy_retry(PurchasePass& pass, const SkillEntries& entries);

}  // namespace velmor::roster
