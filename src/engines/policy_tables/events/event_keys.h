// How event names and titles are compared: the key under which event records are filed, the
// normal form in which titles are matched, and the first integer written in a text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace velmor::engines {

// The first run of ASCII digits, with a minus sign directly before it; nothing when there is none
// or it does not fit 64 bits ("abc-12x7" gives -12, "1.5" gives 1).
std::optional<i64> first_int_in_text(std::string_view text);

// Escaped line breaks and tabs become blanks, then lower case, then only letters, numbers and the
// underscore are kept: "Hello, World!\nNew" gives "helloworldnew".
std::string event_name_key(std::string_view text);

// Typographic quotes, dashes and full-width punctuation made plain, note and star signs dropped,
// white space folded to single blanks, lower case, and the sharp s written "ss".
std::string event_title_norm(std::string_view text);

}  // namespace velmor::engines
