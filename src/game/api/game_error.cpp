/*
 * Builds the errors of game calls and answers questions about them afterwards. The query functions
 * mostly take the base Error and look for a GameApiError by dynamic_cast, so a handler can pass
 * whatever it caught; another kind of error just has no code. Two readings of the code are kept
 * apart: code() may be an HTTP status, while result_code() is limited to what the game answered.
 */
#include "game/api/game_error.h"

#include <algorithm>

#include "core/ranges.h"
#include "core/text/regex.h"
#include "core/value/value.h"
#include "game/api/result_codes.h"

namespace velmor::game {
namespace {

using Type = GameApiError::Type;

constexpr i64 kHttpForbidden = 403;
constexpr i64 kHttpOk = 200;

const char* type_name(Type type) {
  switch (type) {
    case Type::EdgeBlocked: return "EdgeBlocked";
    case Type::TransportRejected: return "TransportRejected";
    case Type::ApiError: return "ApiError";
    case Type::AuthError: return "AuthError";
    case Type::RuleViolation: return "RuleViolation";
    case Type::ValueError: return "ValueError";
    case Type::RuntimeError: break;
  }
  return "RuntimeError";
}

}  // namespace

GameApiError::GameApiError(Type type, std::string message, std::optional<i64> code, DynValue reply)
    : Error(type_name(type), std::move(message)),
      type_(type),
      code_(type == Type::EdgeBlocked ? kHttpForbidden : code),
      reply_(std::move(reply)) {}

std::optional<i64> GameApiError::result_code() const {
  // Without the type check, a TransportRejected with HTTP status 201 would look like
  // kSessionExpired, which is 201 as well.
  return is_one_of(type_, Type::ApiError, Type::AuthError) ? code_ : std::nullopt;
}

CallStopped::CallStopped()
    : Error("RuntimeError", "Bot stopped by user (Safe Exit), aborting API call.") {}

GameApiError api_error(i64 result_code, std::string_view path, DynValue reply) {
  return {Type::ApiError, fmt::format("API error {} on {}", result_code, path), result_code,
          std::move(reply)};
}

GameApiError not_logged_in() { return {Type::AuthError, "Not logged in"}; }

bool game_error_has_code(const Error& error, std::span<const i64> codes) {
  const auto code = game_error_code(error);
  // A code settles the matter: an error with code 205 whose text mentions 201 does not match 201.
  return code ? contains(codes, *code) : text_has_code(error.message(), codes);
}

bool text_has_code(std::string_view text, std::span<const i64> codes) {
  // Digits inside a word, an address or a version are no code.
  static const Regex number(R"((?<!\w)(?<!\d\.)[0-9]+(?!\w|\.\d))");
  // "code 205." yields 205, since no digit follows the dot, but "1.20.4" yields nothing. A run of
  // digits that does not parse is passed over and the search goes on.
  return std::ranges::any_of(number.find_all(text), [&](const RegexMatch& match) {
    const auto code = parse_plain_int(match[0]);
    return code && contains(codes, *code);
  });
}

std::optional<i64> game_error_code(const Error& error) {
  const auto* game_error = dynamic_cast<const GameApiError*>(&error);
  return game_error ? game_error->code() : std::nullopt;
}

std::optional<i64> game_result_code(const Error& error) {
  const auto* game_error = dynamic_cast<const GameApiError*>(&error);
  return game_error ? game_error->result_code() : std::nullopt;
}

std::string game_error_code_text(const Error& error) {
  const auto code = game_error_code(error);
  return code ? std::to_string(*code) : "no code";
}

bool is_session_lost(const Error& error) {
  return contains(result_code::kSessionExpiredCodes, game_result_code(error));
}

bool is_unreadable_answer(const GameApiError& error) {
  // The message's opening words are part of the test, so rewording them where the error is raised
  // would break it.
  return error.type() == Type::TransportRejected && error.code() == kHttpOk &&
         error.message().starts_with("undecodable reply");
}

}  // namespace velmor::game
