/*
 * Walks a JSON pointer through a value token by token; a malformed pointer or a missing step ends
 * in null, and an empty pointer returns the root itself.
 */
#include "engines/brain/reply_reads.h"

#include <charconv>
#include <string>

namespace velmor::engines {

const DynValue& reply_at(const DynValue& root, std::string_view pointer) {
  const DynValue* at = &root;
  while (!pointer.empty()) {
    if (pointer.front() != '/') return DynValue::null();
    pointer.remove_prefix(1);
    const size_t end = pointer.find('/');
    std::string token(pointer.substr(0, end));
    pointer = end == std::string_view::npos ? std::string_view{} : pointer.substr(end);
    // Stepping past each replacement unescapes once only: "~01" becomes "~1" and isn't turned into
    // "/".
    for (size_t i = 0; (i = token.find('~', i)) != std::string::npos; ++i) {
      if (i + 1 < token.size() && token[i + 1] == '1')
        token.replace(i, 2, "/");
      else if (i + 1 < token.size() && token[i + 1] == '0')
        token.replace(i, 2, "~");
    }
    if (at->is_object()) {
      at = at->find(token);
      if (at == nullptr) return DynValue::null();
    } else if (at->is_array()) {
      size_t index = 0;
      const auto [rest, error] = std::from_chars(token.data(), token.data() + token.size(), index);
      // The whole token must be a number below the array's size, so "2x" and an empty token read
      // null.
      if (error != std::errc{} || rest != token.data() + token.size() || index >= at->size()) {
        return DynValue::null();
      }
      at = &(*at)[index];
    } else {
      return DynValue::null();
    }
  }
  return *at;
}

}  // namespace velmor::engines
