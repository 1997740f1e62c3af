// Trainee vouchers: the options of the data folder's voucher table, and the action
// "voucher_redeem", which spends one voucher on the trainee of one option. Before the exchange goes
// out, the queue entry learns the voucher count that the account will hold after it, so that a
// visit cut off after the exchange never spends a second voucher.
#pragma once

#include "activities/social/cards/voucher_options.h"
#include "activities/social/queue/social_visit_context.h"

namespace velmor::activities {

// Sets "sell_target" on every entry of the saved "social_queue" that carries the action's "id".
// An action without an id leaves the state as it is.
void queued_sell_target_set(SocialActionContext& context, const DynValue& action, i64 target);
void sell_target_edit(DynValue& state, const DynValue& id, i64 target);

// Records the outcome, refusals included; a failed request or an unreadable reply throws.
void voucher_exchange(SocialActionContext& context, const DynValue& action, const DynValue& args);

}  // namespace velmor::activities
