// A text written between double quotes for a message, so that blanks, quotes and control
// characters in a name the user gave cannot be mistaken for the message's own words.
#pragma once

#include <string>
#include <string_view>

namespace velmor::engines {

// \" \\ \0 \t \r \n, and \u{h} for any other character that does not print.
std::string debug_quoted(std::string_view text);

}  // namespace velmor::engines
