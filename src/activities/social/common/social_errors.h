// The one-line text that the social code shows and records for a failure: a game refusal with its
// code and what the code means, an answer that never came back (the request may have gone
// through), or the failure's own words.
#pragma once

#include <string>

#include "core/error.h"

namespace velmor::activities {

// "the game refused it (<code>: <explanation>)", "no answer came back from the game (<cause>) - it
// may have gone through; check before trying again", or the message (the kind when it is empty).
std::string py_err_message(const Error& error);

// A game answer of result code 208, the game's "busy".
bool is_busy_error(const Error& error);

// The social code's own failure: a plain message, of the kind "Exception".
Error social_error(std::string message);

}  // namespace velmor::activities
