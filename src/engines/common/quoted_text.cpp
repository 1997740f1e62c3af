#include "engines/common/quoted_text.h"

#include <fmt/core.h>

#include "core/text/unicode.h"
#include "platform/types.h"

namespace velmor::engines {

std::string debug_quoted(std::string_view text) {
  std::string out = "\"";
  for (size_t offset = 0; offset < text.size();) {
    const char32_t code = utf8_next(text, offset);
    switch (code) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\0': out += "\\0"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default:
        if (code == ' ' || char_is_printable(code)) {
          utf8_append(code, out);
        } else {
          out += fmt::format("\\u{{{:x}}}", static_cast<u32>(code));
        }
    }
  }
  return out + "\"";
}

}  // namespace velmor::engines
