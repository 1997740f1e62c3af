/*
 * Tells failures apart by the game's own result codes or by fixed phrases in the message, so
 * rewording such a message where it is raised changes the answers here.
 */
#include "career/runner/career_error.h"

#include <fmt/core.h>

#include <algorithm>

#include "core/text/text.h"
#include "game/api/game_error.h"

namespace velmor::career {

bool career_error_has_code(const Error& error, std::span<const i64> codes) {
  if (dynamic_cast<const game::GameApiError*>(&error)) {
    return game::game_error_has_code(error, codes);
  }
  return std::ranges::any_of(codes, [&](i64 code) {
    // The closing "on" keeps code 20 from matching a text that quotes 205.
    return contains(error.message(), fmt::format("API error {} on", code));
  });
}

bool is_session_expired(const Error& error) {
  return career_error_has_code(error, result_code::kSessionExpiredCodes);
}

bool is_network_error(const Error& error) { return contains(error.message(), "Network error on"); }

bool is_user_stop(const Error& error) { return contains(error.message(), "Bot stopped by user"); }

}  // namespace velmor::career
