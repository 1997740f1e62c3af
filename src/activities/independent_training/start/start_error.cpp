/*
 * Gives each start failure its type and turns it into the short answer text. An error in flight is
 * first copied with its type intact, because the answer text is chosen by dynamic type.
 */
#include "activities/independent_training/start/start_error.h"

#include "game/api/game_error.h"

namespace velmor::activities {

using game::GameApiError;

PinNotOffered::PinNotOffered(std::string message, bool nobody_offers)
    : Error("_PinNotOffered", std::move(message)), nobody_offers_(nobody_offers) {}

StartSearchInterrupted::StartSearchInterrupted()
    : Error("RuntimeError", "the succession-point search was interrupted before it finished") {}

std::shared_ptr<const Error> start_error_capture(std::exception_ptr error) {
  try {
    // The pointer must not be null. An exception outside the Error family passes through to the
    // caller.
    std::rethrow_exception(error);
  } catch (const GameApiError& failure) {
    return std::make_shared<GameApiError>(failure);
  } catch (const PinNotOffered& failure) {
    return std::make_shared<PinNotOffered>(failure);
  } catch (const StartSearchInterrupted& failure) {
    return std::make_shared<StartSearchInterrupted>(failure);
  } catch (const Error& failure) {
    // This handler has to stay last: it matches the other types too, and copying them as a plain
    // Error would cut off their code or flag.
    return std::make_shared<Error>(failure);
  }
}

std::string it_start_answer_text(const Error& error) {
  if (dynamic_cast<const PinNotOffered*>(&error)) return "_PinNotOffered";
  const auto* failure = dynamic_cast<const GameApiError*>(&error);
  if (!failure) return "RuntimeError";
  switch (failure->type()) {
    case GameApiError::Type::EdgeBlocked: return "403";
    case GameApiError::Type::ApiError:
    case GameApiError::Type::TransportRejected:
    case GameApiError::Type::AuthError:
      // Without a code, the answer falls through to the error's kind.
      if (const auto code = failure->code()) return std::to_string(*code);
      break;
    default: break;
  }
  return failure->kind();
}

}  // namespace velmor::activities
