/*
 * Splits a request target into its decoded path and its raw query, cutting it with string views.
 */
#include "web/http/request.h"

#include "core/text/encoding.h"

namespace velmor::web {
namespace {

std::string_view before(std::string_view text, char mark) {
  return text.substr(0, text.find(mark));
}

// A proxy sends the whole address, and CONNECT a host alone.
std::string_view without_authority(std::string_view address) {
  if (address.starts_with('/')) return address;
  const size_t scheme_end = address.find("://");
  if (scheme_end == std::string_view::npos) return address == "*" ? address : "";
  const size_t path_start = address.find('/', scheme_end + 3);
  return path_start == std::string_view::npos ? "" : address.substr(path_start);
}

}  // namespace

std::string Request::path() const {
  const std::string_view raw_path = without_authority(before(before(target, '#'), '?'));
  return raw_path.empty() ? "/" : percent_decode(raw_path);
}

std::string_view Request::query_string() const {
  // A "?" behind "#" belongs to the fragment, so "/a#b?c" has no query.
  const std::string_view address = before(target, '#');
  const size_t mark = address.find('?');
  return mark == std::string_view::npos ? "" : address.substr(mark + 1);
}

}  // namespace velmor::web
