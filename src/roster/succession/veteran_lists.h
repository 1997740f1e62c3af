// The account's veterans as the parent rules see them, and the digest that names one set of them:
// the dry run of the box shows it, and arming the freeing keeps it.
#pragma once

#include <span>

#include "roster/succession/pick_records.h"

namespace velmor::roster {

// From the game's list of trained characters: the own ones (use_type other than 1) with a veteran
// id and a card, each id once, in their order.
std::vector<VeteranCard> own_veteran_pairs(const DynArray& veterans);

// 16 hexadecimal digits that do not depend on the order of the ids.
std::string veteran_set_digest(std::span<const i64> ids);

}  // namespace velmor::roster
