// What an exploring player may buy on a home turn, so that the careers show races run with and
// without each skill: the skills the reply shows on offer (hinted, or the trainee's own by her
// talent level), not yet learned and within her skill points, each with the plain form it needs
// first. Read from the reply and the skill book alone.
#pragma once

#include <vector>

#include "core/value/dyn_value.h"
#include "engines/skill_book/skill_book.h"

namespace velmor::fit {

// Each entry is one purchase in buying order: a plain form the skill needs first, then the skill.
std::vector<std::vector<i64>> skill_purchases_on_offer(const DynValue& data,
                                                       const engines::SkillBook& book);

// The request body of one purchase.
DynObject skill_purchase_request(const std::vector<i64>& purchase);

}  // namespace velmor::fit
