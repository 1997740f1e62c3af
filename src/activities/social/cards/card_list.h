// The account's own support cards as the social actions see them: each a record of exactly
// {"support_card_id", "exp", "limit_break_count", "stock"}, integers, read once from the visit's
// home reply and then patched from every card reply.
#pragma once

#include "activities/social/queue/social_visit_context.h"

namespace velmor::activities {

// The card objects of a reply's array; anything but an array gives none. A card without an id is
// left out; the first member that is no integer fails the whole read.
std::vector<DynValue> card_list_normalise(const DynValue& cards);

const CardList& card_list_get(SocialActionContext& context);
// A copy of the held card's record; nothing when the account does not hold it.
std::optional<DynValue> card_find(SocialActionContext& context, i64 card_id);
// Takes the reply's "support_card_data" into the list; a card the account did not hold is added.
void card_list_apply_reply(SocialActionContext& context, const DynValue& reply);

// The catalogue's name, else "card <id>".
std::string card_display_name(const roster::CardCatalogue& catalogue, const DynValue& card_id);

}  // namespace velmor::activities
