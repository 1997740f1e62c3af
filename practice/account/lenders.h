// The other trainers of the practice game, who lend a support card and a veteran each.
#pragma once

#include <string>
#include <vector>

#include "practice/state/veteran.h"
#include "practice/world/world.h"

namespace velmor::practice {

struct Lender {
  i64 viewer_id = 0;
  std::string name;
  int support_card_id = 0;
  int limit_break = 0;
  Veteran veteran;
  int club_id = 0;  // 0: in none
};

std::vector<Lender> make_lenders(const World& world);
const Lender* find_lender(const std::vector<Lender>& lenders, i64 viewer_id);

}  // namespace velmor::practice
