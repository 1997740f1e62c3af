// Applying a recommended deck: the new Setup selection that carries it, with the borrowed card as
// the friend card when a lender was found, and the reply that tells the dashboard what was found,
// followed and written. The recommendation is the rendered result of the automatic deck builder.
// Each throws the first lookup or conversion error it meets, and builds nothing partial.
#pragma once

#include <string_view>

#include "core/value/dyn_value.h"

namespace velmor::roster {

// How many players the account may follow: the "follow_cap" setting, 160 when it is unset or no
// whole number, and at least 1. Only a number too large for 64 bits throws.
i64 follow_cap_read(const DynValue& settings);

// A copy of the selection (an empty one when it counts as false) whose "deck" is the
// recommendation's own cards: {"id": deck_id or 1, "name": deck_name or "Recommended", "cards"}.
DynObject deck_selection_build(const DynValue& recommendation, const DynValue& selection,
                               i64 deck_id, std::string_view deck_name);
// Likewise, with "friend" null: the recommended deck borrows nothing.
DynObject deck_selection_no_friend(const DynValue& recommendation, const DynValue& selection,
                                   i64 deck_id, std::string_view deck_name);
// Likewise, with "friend" the recommendation's borrowed card as the lender offers it. The lender
// has "viewer_id" and "support_card_id".
DynObject deck_selection_with_friend(const DynValue& recommendation, const DynValue& lender,
                                     const DynValue& selection, i64 deck_id,
                                     std::string_view deck_name);

// The reply of the apply: "success" and "detail" say whether a lender was found (`lender` null
// when not), then "recommendation", "borrow", "followed", "follows_spent", "follow_cap",
// "follow_cap_is_verified", "applied" (whether a selection was built) and "notes".
DynObject deck_apply_reply(const DynValue& recommendation, const DynValue& lender,
                           const DynArray& notes, i64 follow_cap, bool applied);

}  // namespace velmor::roster
