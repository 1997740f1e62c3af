// A game call that may be repeated once after signing in again, for the lookups that the game can
// refuse because their session expired meanwhile.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/value/dyn_value.h"
#include "platform/error.h"

namespace velmor::game {

// What a lookup answers when the game's server is newer than the client.
constexpr std::string_view kGameUpdatedText =
    "Game is updated (Error 214). Ticket and server side version different.";

// Signs the session in again; answers why it could not.
using SignInAgain = std::function<std::optional<std::string>()>;

// Signing in again failed; the message is "Refresh failed: <why>".
class SignInAgainFailed : public Error {
 public:
  explicit SignInAgainFailed(std::string_view why);
};

// Runs `call`. When it fails because the game no longer knows the session (`kTokenExpiredCodes`),
// hands that failure to `announce` for the log, signs in again and runs `call` once more. Any other
// failure, and any failure of the second run, comes out unchanged.
DynObject with_one_sign_in(const std::function<DynObject()>& call,
                           const std::function<void(const Error&)>& announce,
                           const SignInAgain& sign_in_again);

// The usual `announce`: one fixed line on the console.
void token_expired_announce(const Error& error);

}  // namespace velmor::game
