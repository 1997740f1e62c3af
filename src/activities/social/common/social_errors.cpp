/*
 * Turns an error into one line of text and recognises busy answers. The error's type is looked at
 * first and its code second: a refusal names the code, a lost answer warns that the request may
 * have taken effect, and the rest keep their own message. One transport type covers both refusals
 * and lost answers, and only the prefix of its message tells them apart.
 */
#include "activities/social/common/social_errors.h"

#include <fmt/format.h>

#include "game/api/error_help.h"
#include "game/api/game_error.h"
#include "game/api/result_codes.h"

namespace velmor::activities {
namespace {

using game::GameApiError;

// A transport failure that carries a game answer's code rather than a lost one.
constexpr std::string_view kApiErrorPrefix = "API error ";

std::string own_words(const Error& error) {
  return error.message().empty() ? error.kind() : error.message();
}

std::string refused(i64 code) {
  const game::GameErrorHelp* help = game::game_error_help(code);
  // Without a known title the code stands alone, as in "the game refused it (208)".
  if (!help || help->title.empty()) return fmt::format("the game refused it ({})", code);
  return fmt::format("the game refused it ({}: {})", code, help->title);
}

std::string no_answer(const GameApiError& error) {
  std::string cause = "a network error";
  // A code means that something did come back: an HTTP status when the message says so, otherwise
  // an answer that could not be read.
  if (error.code()) {
    const std::string& text = error.message();
    cause = text.size() > 4 && text.starts_with("HTTP ") ? fmt::format("HTTP {}", *error.code())
                                                         : "an unreadable answer";
  }
  return fmt::format(
      "no answer came back from the game ({}) - it may have gone through; check before trying "
      "again",
      cause);
}

}  // namespace

std::string py_err_message(const Error& error) {
  const auto* game_error = dynamic_cast<const GameApiError*>(&error);
  if (!game_error) return own_words(error);
  switch (game_error->type()) {
    case GameApiError::Type::TransportRejected:
      // With the prefix the game did answer, so the code check below the switch words it as a
      // refusal.
      if (!error.message().starts_with(kApiErrorPrefix)) return no_answer(*game_error);
      break;
    case GameApiError::Type::EdgeBlocked: return refused(403);
    case GameApiError::Type::ApiError:
      if (game_error->code()) return refused(*game_error->code());
      break;
    default: break;
  }
  // ApiError with a code has returned by now; types other than these two keep their own words even
  // when they carry a code.
  const bool carries_code = game_error->type() == GameApiError::Type::TransportRejected ||
                            game_error->type() == GameApiError::Type::AuthError;
  if (carries_code && game_error->code()) return refused(*game_error->code());
  return own_words(error);
}

bool is_busy_error(const Error& error) {
  const auto* failure = dynamic_cast<const GameApiError*>(&error);
  // An error without a code compares unequal to the busy code and so is not busy.
  if (!failure || failure->code() != game::result_code::kBusy) return false;
  using Type = GameApiError::Type;
  return failure->type() == Type::ApiError || failure->type() == Type::TransportRejected ||
         failure->type() == Type::AuthError;
}

Error social_error(std::string message) { return Error("Exception", std::move(message)); }

}  // namespace velmor::activities
