/*
 * Cuts a webhook address down to a form that can be shown, and finds the stored address behind
 * such a form. The parsing in masked is strict: each broken rule throws MaskFailure, which
 * mask_webhook_url turns into the bare mask, so a malformed address reveals none of its text.
 * Restoring does no parsing of its own; it masks each candidate and compares the results, so both
 * directions depend on the same masking rules.
 */
#include "services/notifications/webhook_url_mask.h"

#include <fmt/core.h>

#include <algorithm>

#include "core/text/numbers.h"
#include "core/text/text.h"
#include "core/text/unicode.h"

namespace velmor::services {
namespace {

constexpr std::string_view kHidden = "****";
constexpr size_t kLongestIpv6 = 45;

// Characters that compatibility normalisation turns into '/', '?', '#', ':' or '@'.
constexpr char32_t kDisguisedDelimiters[] = {0x2047, 0x2048, 0x2049, 0x2100, 0x2101, 0x2105, 0x2106,
                                             0x2A74, 0xFE13, 0xFE16, 0xFE55, 0xFE56, 0xFE5F, 0xFE6B,
                                             0xFF03, 0xFF0F, 0xFF1A, 0xFF1F, 0xFF20};

// Carries no detail, because the one place that catches it gives the same result for every cause.
struct MaskFailure {};

bool is_hex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

bool is_dotted_ipv4(std::string_view text) {
  const auto parts = split(text, ".");
  if (parts.size() != 4) return false;
  return std::ranges::all_of(parts, [](std::string_view part) {
    if (part.empty() || part.size() > 3 || !is_ascii_digits(part)) return false;
    if (part.size() > 1 && part[0] == '0') return false;
    return std::stoi(std::string(part)) <= 255;
  });
}

// Works on the pieces between colons, where an empty piece marks a "::". For example "::1" splits
// into "", "" and "1": it starts double, has one inner empty piece and one counted group, so it
// passes as compressed.
bool is_ipv6(std::string_view text) {
  if (text.size() > kLongestIpv6) return false;
  const auto parts = split(text, ":");
  if (parts.size() < 3) return false;
  size_t groups = parts.size();
  if (contains(parts.back(), ".")) {
    if (!is_dotted_ipv4(parts.back())) return false;
    // A dotted tail fills the room of two groups, so it weighs one more than its single piece.
    ++groups;
  }
  // Nine pieces is the most a valid text can give: "::2:3:4:5:6:7:8" has two empty pieces and
  // seven groups.
  if (groups > 9) return false;
  const bool starts_double = parts[0].empty();
  const bool ends_double = parts.back().empty();
  // A single colon at either end is refused; an empty first or last piece must have an empty
  // neighbour, as in "::1" or "1::".
  if (starts_double && !parts[1].empty()) return false;
  if (ends_double && !parts[parts.size() - 2].empty()) return false;
  size_t inner_empty = 0;
  for (size_t index = 1; index + 1 < parts.size(); ++index) inner_empty += parts[index].empty();
  // Only one "::" may appear, since two would leave the length of each gap open: "1::2::3" has two
  // inner empty pieces.
  if (inner_empty > 1) return false;
  const bool compressed = inner_empty == 1 || starts_double || ends_double;
  size_t counted = 0;
  for (size_t index = 0; index < parts.size(); ++index) {
    const std::string_view part = parts[index];
    if (part.empty()) continue;
    if (index + 1 == parts.size() && contains(part, ".")) {
      counted += 2;
      continue;
    }
    if (part.size() > 4 || !std::ranges::all_of(part, is_hex)) return false;
    ++counted;
  }
  // A "::" must stand for at least one group, so at most seven others may be written out; without
  // it all eight are needed.
  return compressed ? counted <= 7 : counted == 8;
}

bool is_ip_literal(std::string_view literal) {
  // The "v" form needs at least one hex digit before the dot and something after it, as in "v1.x".
  if (literal.size() >= 4 && literal[0] == 'v') {
    const size_t dot = literal.find('.');
    if (dot != std::string_view::npos && dot > 1 && dot + 1 < literal.size() &&
        std::all_of(literal.begin() + 1, literal.begin() + static_cast<std::ptrdiff_t>(dot),
                    is_hex)) {
      return true;
    }
  }
  // A zone may follow the address after one '%': "fe80::1%eth0" is checked as "fe80::1". An empty
  // zone or a second '%' fails.
  const size_t percent = literal.find('%');
  if (percent != std::string_view::npos) {
    const std::string_view zone = literal.substr(percent + 1);
    if (zone.empty() || contains(zone, "%")) return false;
  }
  return is_ipv6(literal.substr(0, percent));
}

// Returns quietly when the authority is acceptable and throws otherwise. It must see the text
// before the user part is cut off, because brackets and disguised characters there count too.
void authority_check(std::string_view authority) {
  const bool open = contains(authority, "[");
  const bool close = contains(authority, "]");
  if (open != close) throw MaskFailure{};
  if (open) {
    std::string_view rest = authority;
    if (const size_t at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
    std::string_view literal;
    if (const size_t bracket = rest.find('['); bracket != std::string_view::npos) {
      // The bracket must open the host, and only a port may follow its close: "[::1]:8080" yields
      // "::1" and leaves ":8080".
      if (bracket != 0) throw MaskFailure{};
      const size_t end = rest.find(']');
      literal = rest.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1);
      const std::string_view after =
          end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
      if (!after.empty() && after[0] != ':') throw MaskFailure{};
    } else {
      // Here no '[' stands after the last '@', so the plain host itself has to pass as an IP
      // literal, and an ordinary name fails.
      literal = rest.substr(0, std::min(rest.find(':'), rest.size()));
    }
    if (!is_ip_literal(literal)) throw MaskFailure{};
  }
  // None of the disguised delimiters is ASCII, so plain text needs no decoding.
  if (is_ascii(authority)) return;
  for (const char32_t character : utf8_decode(authority)) {
    // A full-width slash, for example, becomes '/' under normalisation and would move the end of
    // the host.
    if (std::ranges::find(kDisguisedDelimiters, character) != std::end(kDisguisedDelimiters)) {
      throw MaskFailure{};
    }
  }
}

// A zone after '%' keeps its case: "FE80::1%Eth0" becomes "fe80::1%Eth0".
std::string host_lowered(std::string_view host) {
  const size_t percent = host.find('%');
  if (percent == std::string_view::npos) return to_lower(host);
  return to_lower(host.substr(0, percent)) + std::string(host.substr(percent));
}

// Normalises the port: "0443" gives ":443", while an empty or all-zero port gives nothing. Capping
// the digits at five before std::stoi keeps the conversion in range; "65536" then fails the range
// test.
std::string port_text(std::string_view port) {
  if (!std::ranges::all_of(port, [](char c) { return c >= '0' && c <= '9'; })) throw MaskFailure{};
  const size_t first = port.find_first_not_of('0');
  const std::string_view digits = first == std::string_view::npos ? "" : port.substr(first);
  if (digits.size() > 5) throw MaskFailure{};
  if (digits.empty()) return {};
  const int value = std::stoi(std::string(digits));
  if (value > 65535) throw MaskFailure{};
  return fmt::format(":{}", value);
}

std::string masked(std::string_view url) {
  size_t start = 0;
  while (start < url.size() && static_cast<unsigned char>(url[start]) < 33) ++start;
  std::string text;
  // Tabs and line breaks are dropped wherever they stand, so one inside the scheme or host does
  // not change the result.
  for (const char c : url.substr(start)) {
    if (c != '\t' && c != '\n' && c != '\r') text += c;
  }
  const size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0) throw MaskFailure{};
  const std::string_view scheme_text = std::string_view(text).substr(0, colon);
  if (!std::isalpha(static_cast<unsigned char>(scheme_text[0])) ||
      !std::ranges::all_of(scheme_text, [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
      })) {
    throw MaskFailure{};
  }
  const std::string scheme = ascii_lower(scheme_text);
  const std::string_view rest = std::string_view(text).substr(colon + 1);
  if (rest.size() <= 1 || !rest.starts_with("//")) throw MaskFailure{};
  std::string_view authority = rest.substr(2);
  // The authority ends at the first '/', '?' or '#', so the path and query never enter the result.
  authority = authority.substr(0, std::min(authority.find_first_of("/?#"), authority.size()));
  if (authority.empty()) throw MaskFailure{};
  authority_check(authority);

  // A user name and password before the last '@' are dropped here and do not show in the mask.
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) {
    authority = authority.substr(at + 1);
  }
  std::string_view host;
  std::string_view port;
  // An IPv6 host contains colons itself, so with brackets the port is looked for only after the
  // closing one.
  if (const size_t bracket = authority.find('['); bracket != std::string_view::npos) {
    const std::string_view inside = authority.substr(bracket + 1);
    const size_t end = inside.find(']');
    host = inside.substr(0, std::min(end, inside.size()));
    if (end != std::string_view::npos) {
      const std::string_view after = inside.substr(end + 1);
      if (const size_t port_colon = after.find(':'); port_colon != std::string_view::npos) {
        port = after.substr(port_colon + 1);
      }
    }
  } else {
    // The first colon ends the host; with "host:80:90" the port is "80:90", which port_text
    // refuses.
    const size_t port_colon = authority.find(':');
    host = authority.substr(0, std::min(port_colon, authority.size()));
    if (port_colon != std::string_view::npos) port = authority.substr(port_colon + 1);
  }
  const std::string hostport = host_lowered(host) + port_text(port);
  if (scheme.empty() || hostport.empty()) return std::string(kHidden);
  return scheme + "://" + hostport + "/" + std::string(kHidden);
}

}  // namespace

std::string mask_webhook_url(std::string_view url) {
  const std::string_view trimmed = py_strip(url);
  // Blank input gives an empty string, not the mask, so an unset address stays distinct from an
  // unreadable one.
  if (trimmed.empty()) return {};
  try {
    return masked(trimmed);
  } catch (const MaskFailure&) {
    return std::string(kHidden);
  }
}

bool is_masked_webhook_url(std::string_view text) {
  const std::string_view trimmed = py_strip(text);
  return trimmed == kHidden || trimmed.ends_with("/****");
}

std::string restore_masked_url(std::string_view posted, const std::vector<std::string>& stored,
                               const std::optional<std::string>& same_position) {
  if (!is_masked_webhook_url(posted)) return std::string(posted);
  const std::string_view wanted = py_strip(posted);
  std::vector<std::string> candidates;
  if (same_position) candidates.push_back(*same_position);
  candidates.insert(candidates.end(), stored.begin(), stored.end());
  for (const std::string& candidate : candidates) {
    if (!candidate.empty() && mask_webhook_url(candidate) == wanted) return candidate;
  }
  return {};
}

}  // namespace velmor::services
