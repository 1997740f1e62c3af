/*
 * Checks a bio text and merges profile changes into a state value, working only on the values it
 * is given.
 */
#include "activities/social/actions/profile_fields.h"

#include <fmt/core.h>

#include "core/error.h"
#include "core/text/text.h"
#include "core/text/unicode.h"

namespace velmor::activities {
namespace {

constexpr size_t kBioLongest = 40;

bool is_control(char32_t character) {
  // Covers tab and line breaks, the delete character and the range 0x80 to 0x9F. Outer whitespace
  // is trimmed before this test.
  return character < 0x20 || (character >= 0x7F && character <= 0x9F);
}

}  // namespace

std::string profile_bio_check(std::string_view bio) {
  const std::string_view trimmed = str_trim(bio);
  if (trimmed.empty()) throw value_error("the bio is empty");
  // The limit counts decoded characters and not bytes: 40 letters of two bytes each take 80 bytes
  // and still pass.
  const std::u32string characters = utf8_decode(trimmed);
  for (const char32_t character : characters) {
    if (is_control(character)) throw value_error("the bio must be one line");
  }
  if (characters.size() > kBioLongest) {
    throw value_error(fmt::format("the bio is longer than {} characters", kBioLongest));
  }
  return std::string(trimmed);
}

void profile_state_edit(DynValue& state, const DynObject& fields, std::optional<i64> partner) {
  // Works on a copy, and a stored profile that is not an object is replaced by an empty one.
  DynValue profile = state["profile"].is_object() ? state["profile"] : DynValue(DynObject{});
  profile.as_object()->update(fields);
  state.set("profile", std::move(profile));
  if (partner) state.set("profile_partner", *partner);
}

}  // namespace velmor::activities
