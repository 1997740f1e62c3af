// How the steps of a career tell one failure from another. The text of any failure is its message.
#pragma once

#include <initializer_list>
#include <span>
#include <string>

#include "core/error.h"
#include "game/api/result_codes.h"

namespace velmor::career {

namespace result_code = game::result_code;

// The career cannot go on as it stands on the server.
class CareerBlocked : public Error {
 public:
  explicit CareerBlocked(std::string message) : Error("CareerBlocked", std::move(message)) {}
};

// Whether the game answered with one of the result codes. A failure that is not the game's own may
// still quote one in its text.
bool career_error_has_code(const Error& error, std::span<const i64> codes);
inline bool career_error_has_code(const Error& error, std::initializer_list<i64> codes) {
  return career_error_has_code(error, std::span(codes.begin(), codes.size()));
}

// The account was opened somewhere else, or its session idled out.
bool is_session_expired(const Error& error);
// The request never got an answer.
bool is_network_error(const Error& error);
// A call was cut short because the user asked for a stop.
bool is_user_stop(const Error& error);

}  // namespace velmor::career
