// Keeping the dashboard's view of the signed-in account in step with the game's replies. Nothing
// here sends a request, and a reply that cannot be read is logged.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::career {

struct StartContext;

// The "data" of a reply; an empty object without one.
const DynValue& reply_data_or_empty(const DynValue& reply);

// Takes the `data` of a reply into the account snapshot, and its lenders into the parent list.
void borrow_roster_load(StartContext& context, const DynValue& data);

// The account's home card (see accounts::home_snapshot_read), or null. It is not stored.
DynValue account_status_read(StartContext& context, const DynValue& data,
                             const DynValue& career_reply = {});

// With `mirror`, it also becomes the "account" of the home data.
void home_snapshot_store(StartContext& context, DynValue snapshot, bool mirror);

// borrow_roster_load, then account_status_read.
DynValue account_load_take(StartContext& context, const DynValue& data);

// The home card's "career" while that is active, else null.
const DynValue& active_career_of(const DynValue& snapshot);

struct CareerSummaryView {
  DynValue account;
  DynValue chara_info;
};

// Stores a home card that shows the career of a start or career reply.
CareerSummaryView active_career_summary(StartContext& context, const DynValue& reply);

}  // namespace velmor::career
