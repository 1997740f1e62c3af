/*
 * Prepares named texts for a diagnostics archive: it refuses some by name, masks and anonymises
 * the rest and caps their length. export_add_file reads a file and hands it to export_add_text,
 * which appends to the caller's list. Names ending in ".json" go through json_entry_text first and
 * fall back to plain text when they do not parse. json_secrets_mask and viewer_ids_collect are
 * recursive walks over values that are already parsed; the first returns a copy, the second adds
 * to the caller's set.
 */
#include "services/diagnostics/export_redaction.h"

#include <array>

#include "core/files/files.h"
#include "core/json/json.h"
#include "core/log/redaction.h"
#include "core/text/numbers.h"
#include "core/text/text.h"
#include "core/value/value.h"
#include "services/diagnostics/diag_files.h"

namespace velmor::services {
namespace {

// A name component matching one of these is sign-in data or the settings with their secrets.
constexpr std::array<std::string_view, 5> kExcludedNames = {"steam_session.js", "config.json",
                                                            "steam_auth_data", "*token*", "*auth*"};

// Looked for anywhere in the lowercased key, so entries must be in lower case, and "auth" also
// covers a key such as "oauth_code".
constexpr std::array<std::string_view, 18> kSensitiveKeyWords = {
    "password", "passwd",  "token",      "secret",    "credential",  "url",
    "webhook",  "mention", "auth",       "viewer_id", "steam",       "cookie",
    "ticket",   "udid",    "session_id", "api_key",   "private_key", "ping_user"};

constexpr size_t kMaxJsonDepth = 256;
constexpr std::string_view kMask = "***";

// Splits the pattern at its stars: the first piece must start the text, the last must end it, and
// those between must follow in order. A pattern without a star must equal the whole text.
bool wildcard_match(std::string_view pattern, std::string_view text) {
  const auto pieces = split(pattern, "*");
  if (pieces.size() == 1) return pattern == text;
  if (!text.starts_with(pieces.front())) return false;
  size_t at = pieces.front().size();
  for (size_t index = 1; index + 1 < pieces.size(); ++index) {
    const size_t found = text.find(pieces[index], at);
    if (found == std::string_view::npos) return false;
    at = found + pieces[index].size();
  }
  // The length test keeps the last piece from overlapping what was already matched: "ab*b" does
  // not match "ab".
  return text.size() >= at + pieces.back().size() && text.ends_with(pieces.back());
}

bool key_is_sensitive(std::string_view key) {
  const std::string lowered = to_lower(key);
  for (std::string_view word : kSensitiveKeyWords) {
    if (contains(lowered, word)) return true;
  }
  return false;
}

// Returns nothing when the text is not valid JSON, which tells export_add_text to treat it as
// plain text.
std::optional<std::string> json_entry_text(std::string_view text, const AnonymiseOptions& options) {
  const std::string masked = text.empty() ? std::string() : redact_or_mark(text);
  // Checked before parsing, so that deep nesting never reaches the parser. The whole entry becomes
  // the mask, quoted so that it is still valid JSON.
  if (json_too_deep(masked)) return fmt::format("\"{}\"", kMask);
  DetailValue parsed;
  try {
    parsed = py_json_loads(masked);
  } catch (const Error&) {
    return std::nullopt;
  }
  auto [anonymised, changed] = anonymise_json_value(parsed, options);
  // Unchanged content keeps its own layout; it is written out anew only when anonymising altered
  // something.
  if (!changed) return masked;
  return detail_dumps(anonymised, {.indent = 2, .item_separator = ",", .key_separator = ": "});
}

// Takes a value whose trimmed text is made of digits and is not zero. The text is stored rather
// than the number, so leading zeros are kept.
void collect_id(const DynValue& value, std::set<std::string>& ids) {
  const std::string text(py_strip(value.is_null() ? std::string() : py_str(value)));
  if (text.empty() || !py_str_isdigit(text)) return;
  try {
    if (py_int_parse(text) != 0) ids.insert(text);
  } catch (const Error&) {
    // Decimal digits that form a number too large to convert are still an id; other digit
    // characters that fail to convert are dropped.
    if (py_str_isdecimal(text)) ids.insert(text);
  }
}

}  // namespace

// Tests each part of the path, split at either slash and lowercased, so a matching folder excludes
// whatever lies under it.
bool export_name_excluded(std::string_view name) {
  size_t start = 0;
  while (start <= name.size()) {
    const size_t end = name.find_first_of("\\/", start);
    const std::string_view component =
        name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!component.empty() && component != ".") {
      const std::string lowered = to_lower(component);
      for (std::string_view pattern : kExcludedNames) {
        if (wildcard_match(pattern, lowered)) return true;
      }
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return false;
}

void export_add_text(ExportList& list, std::string name, std::string_view text,
                     const AnonymiseOptions& options) {
  if (export_name_excluded(name)) return;
  std::optional<std::string> entry;
  if (name.ends_with(".json")) entry = json_entry_text(text, options);
  if (!entry) entry = anonymise_text(text, options);
  // The cut comes last, because cutting earlier could split an identifier and leave a piece that
  // no pattern recognises.
  list.push_back({std::move(name), std::string(py_str_prefix(*entry, kExportEntryMaxChars))});
}

void export_add_file(ExportList& list, std::string name, const Path& path,
                     const AnonymiseOptions& options) {
  // Checked before the read as well, so that an excluded file is not even opened.
  if (export_name_excluded(name)) return;
  std::string bytes;
  try {
    bytes = read_file_bytes(path);
  } catch (const Error&) {
    return;
  }
  export_add_text(list, std::move(name), text_from_bytes_lossy(bytes), options);
}

bool json_too_deep(std::string_view text) {
  size_t depth = 0;
  bool in_string = false;
  for (size_t index = 0; index < text.size(); ++index) {
    const char character = text[index];
    if (in_string) {
      if (character == '\\') {
        // Skips the escaped character, so that an escaped quote does not end the string.
        ++index;
      } else if (character == '"') {
        in_string = false;
      }
    } else if (character == '"') {
      in_string = true;
    } else if (character == '[' || character == '{') {
      // The 256th open bracket still passes; the 257th ends the scan.
      if (++depth > kMaxJsonDepth) return true;
    } else if ((character == ']' || character == '}') && depth > 0) {
      // Reached just when the depth is above zero, as a stray closing bracket would wrap the
      // unsigned counter.
      --depth;
    }
  }
  return false;
}

DynValue json_secrets_mask(const DynValue& value) {
  if (value.is_string()) return redact_long_hex(value.text(), false);
  if (value.is_array()) {
    DynArray items;
    items.reserve(value.size());
    for (const DynValue& item : value.items()) items.push_back(json_secrets_mask(item));
    return items;
  }
  if (!value.is_object()) return value;
  DynObject masked;
  for (const auto& [key, member] : value.members()) {
    if (!key_is_sensitive(key)) {
      masked.set(key, json_secrets_mask(member));
    } else if (member.is_bool() || !member.truthy()) {
      // Flags and empty values stay readable, so the copy still shows whether something was set:
      // an empty "token" stays empty, while "abc" becomes the mask.
      masked.set(key, member);
    } else {
      // Replaces a nested array or object as a whole, without descending into it.
      masked.set(key, kMask);
    }
  }
  return masked;
}

void viewer_ids_collect(const DynValue& value, std::set<std::string>& ids) {
  if (value.is_array()) {
    for (const DynValue& item : value.items()) viewer_ids_collect(item, ids);
    return;
  }
  if (!value.is_object()) return;
  for (const auto& [key, member] : value.members()) {
    // A plain value directly under a matching key is taken as an id; arrays and objects are
    // searched further instead.
    if (contains(to_lower(key), "viewer_id") && !member.is_array() && !member.is_object()) {
      collect_id(member, ids);
    } else {
      viewer_ids_collect(member, ids);
    }
  }
}

}  // namespace velmor::services
