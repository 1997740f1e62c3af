// The text of a JSON body, which may come in UTF-8, UTF-16 or UTF-32.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmor::web {

// The encoding is told by a byte-order mark, or else by the zero bytes of the first characters.
// Nothing when the bytes are not valid in it.
std::optional<std::string> decode_text_bom(std::string_view bytes);

}  // namespace velmor::web
