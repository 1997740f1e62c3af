// How a Steam login fails. Anything else is a plain Error of the kind "Exception".
#pragma once

#include <string>

#include "core/error.h"

namespace velmor::game {

class SteamGuardRequired : public Error {
 public:
  SteamGuardRequired(bool rejected, std::string method)
      : Error("SteamGuardRequired", rejected ? "STEAM_GUARD_REJECTED" : "STEAM_GUARD_REQUIRED"),
        rejected(rejected),
        method(std::move(method)) {}

  bool rejected;       // A code was sent, and was wrong.
  std::string method;  // "email" or "app"; empty when the script did not say.
};

class SteamThrottleError : public Error {
 public:
  SteamThrottleError(std::string message, i64 eresult, std::string output = {})
      : Error("SteamThrottleError", std::move(message)),
        eresult(eresult),
        output(std::move(output)) {}

  i64 eresult;
  std::string output;  // The script's standard output, when it ran.
};

// A failure in words for the user.
class SteamLoginError : public Error {
 public:
  SteamLoginError(std::string message, std::string code)
      : Error("SteamLoginError", std::move(message)), code(std::move(code)) {}

  // TOKEN_DEAD, BAD_CREDENTIALS, RESTRICTED, NETWORK, TRANSIENT, FAILED, NO_LOGIN or NO_PASSWORD.
  std::string code;
};

inline Error steam_failure(std::string message) { return {"Exception", std::move(message)}; }

}  // namespace velmor::game
