// The sixteen-digit keys with which the header lines of the Grand Masters data files name the
// master data they were made from.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace velmor::engines {

// The word after the whole word `keyword`, without the non-hexadecimal characters at its ends,
// when it is exactly sixteen lower-case hexadecimal digits.
std::optional<std::string> header_hex16_after(std::string_view line, std::string_view keyword);
std::string hex16_of_bytes(const std::array<unsigned char, 8>& bytes);

}  // namespace velmor::engines
