// Reading the account from the game just before a start.
#pragma once

#include <string>

#include "core/error.h"
#include "core/value/dyn_value.h"

namespace velmor::career {

struct StartContext;

struct AccountSync {
  bool loaded = false;  // otherwise the start goes on with what was known before
  bool career_active = false;
};

// Throws StartRefusal when the session has expired or the game was updated.
AccountSync account_full_sync(StartContext& context);

// Takes the `data` of a load reply into the client and the dashboard's view. Answers the home card.
DynValue account_load_absorb(StartContext& context, const DynValue& data);

// Throws StartRefusal for the two failures after which no request can succeed.
void refuse_unusable_session(const Error& error, const std::string& expired_text);

// The account snapshot's "account_data".
DynValue account_state_copy(const StartContext& context);

}  // namespace velmor::career
