/*
 * Reduces a friend list to pairs of viewer id and lent card, leaving out friends whose viewer id
 * counts as false.
 */
#include "roster/decks/friend_supports.h"

#include "core/value/lenient.h"

namespace velmor::roster {

DynArray friend_support_entries(const DynValue& friends) {
  DynArray entries;
  for (const DynValue& lender : friends.items()) {
    if (!lender["viewer_id"].truthy()) continue;
    entries.emplace_back(DynObject{{"viewer_id", quiet_int(lender["viewer_id"])},
                                   {"support_card_id", quiet_int(lender["support_card_id"])}});
  }
  return entries;
}

}  // namespace velmor::roster
