// How a game call fails: a GameApiError, or CallStopped when the user stopped before it was sent.
#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/value/dyn_value.h"

namespace velmor::game {

// Its message is the display text, and its kind the name of its Type.
class GameApiError : public Error {
 public:
  enum class Type {
    EdgeBlocked,        // The game's network refuses this PC, or requests are still held for that.
    TransportRejected,  // No usable answer came back; the request may have gone through.
    ApiError,           // The game answered with a result code other than success.
    AuthError,          // There is no session.
    RuleViolation,      // Refused by our own rules, unsent.
    ValueError,
    RuntimeError,
  };

  GameApiError(Type type, std::string message, std::optional<i64> code = std::nullopt,
               DynValue reply = {});

  Type type() const { return type_; }
  // The result code of an ApiError, 403 for EdgeBlocked, the HTTP status of a TransportRejected
  // that got one.
  std::optional<i64> code() const { return code_; }
  // The code only when the game itself answered with it.
  std::optional<i64> result_code() const;
  // The whole refusing reply of an ApiError, else null.
  const DynValue& reply() const { return reply_; }

 private:
  Type type_;
  std::optional<i64> code_;
  DynValue reply_;
};

// A stop request cut the pacing wait short; nothing was sent. Not a GameApiError, so that handlers
// of refusals let it pass.
class CallStopped : public Error {
 public:
  CallStopped();
};

// "API error <code> on <path>"
GameApiError api_error(i64 result_code, std::string_view path, DynValue reply = {});
GameApiError not_logged_in();

// Whether the error carries one of the codes. One without a code is searched for them in its text.
bool game_error_has_code(const Error& error, std::span<const i64> codes);
inline bool game_error_has_code(const Error& error, std::initializer_list<i64> codes) {
  return game_error_has_code(error, std::span(codes.begin(), codes.size()));
}
// Whether one of the codes stands in the text as a whole number: 2010 is not 201.
bool text_has_code(std::string_view text, std::span<const i64> codes);
inline bool text_has_code(std::string_view text, std::initializer_list<i64> codes) {
  return text_has_code(text, std::span(codes.begin(), codes.size()));
}

// The code of a GameApiError, or the game's own result code; nothing for any other error.
std::optional<i64> game_error_code(const Error& error);
std::optional<i64> game_result_code(const Error& error);
// game_error_code for a log line: "205", or "no code".
std::string game_error_code_text(const Error& error);

// Whether the game answered that it no longer accepts the session (`kSessionExpiredCodes`).
bool is_session_lost(const Error& error);
// Whether the game answered, so that it acted on the request, but the answer could not be read.
bool is_unreadable_answer(const GameApiError& error);

}  // namespace velmor::game
