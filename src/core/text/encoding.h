// Bytes as text: Base64, hexadecimal, and the escapes of addresses. Bytes are held in std::string.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmor {

std::string base64_encode(std::string_view bytes);
// Skips what is not of the alphabet, unless `strict`. Throws ValueError ("Incorrect padding", ...).
std::string base64_decode_lenient(std::string_view data, bool strict = false);
// Likewise, but refuses a text that is not ASCII.
std::string base64_decode_text(std::string_view text, bool strict = false);

// In lower case.
std::string hex_encode(std::string_view bytes);
std::optional<std::string> hex_decode(std::string_view text);

// Escapes all but letters, digits, "-._~" and the `safe` characters.
std::string percent_encode(std::string_view text, std::string_view safe = {});
// A malformed escape stays as it is. The result may be any bytes.
std::string percent_decode(std::string_view text);

using QueryPairs = std::vector<std::pair<std::string, std::string>>;
// The decoded pairs of the text after "?", in order, repeats included. Never fails.
QueryPairs query_string_parse(std::string_view query);

}  // namespace velmor
