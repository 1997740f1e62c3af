// The social actions on the account's cards, decks and vouchers, by kind: "card_limit_break",
// "card_level", "card_upgrade", "card_upgrade_all", "deck_save", "deck_auto" and "voucher_redeem".
#pragma once

#include "activities/social/queue/social_visit_context.h"

namespace velmor::activities {

// Runs one queued action {"id", "kind", "args", ...} and records its result. False for a kind of
// another part of the queue. A failed request throws; a busy one (is_busy_error) stays queued.
bool card_action_run(SocialActionContext& context, const DynValue& action);

}  // namespace velmor::activities
