/*
 * Maps condition ids to names through one table, and tells whether a trainee has a condition that
 * the preset wants cured. Both checks take the same path: the preset's names become keys of
 * lower-case letters and digits, then the ids in chara_effect_id_array are turned into keys of the
 * same form and looked up among them. They differ on malformed input: the strict check lets errors
 * out, while the lenient one passes over what it cannot read.
 */
#include "career/state/conditions.h"

#include "career/state/reply_readers.h"
#include "core/json/json.h"
#include "core/ranges.h"
#include "core/text/unicode.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

struct Condition {
  i64 id;
  std::string_view name;
};

constexpr Condition kConditions[] = {
    {1, "Night Owl"},
    {2, "Slacker"},
    {3, "Skin Outbreak"},
    {4, "Slow Metabolism"},
    {5, "Migraine"},
    {6, "Practice Poor"},
    {7, "Fast Learner"},
    {8, "Charming ○"},
    {9, "Hot Topic"},
    {10, "Practice Perfect ○"},
    {11, "Practice Perfect ◎"},
    {12, "Under the Weather"},
    {13, "Shining Brightly"},
    {14, "Fan Promise (Hokkaido)"},
    {15, "Fan Promise (Hokuto)"},
    {16, "Fan Promise (Nakayama)"},
    {17, "Fan Promise (Kansai)"},
    {18, "Fan Promise (Kokura)"},
    {19, "Not Ready"},
    {20, "Legs of Glass"},
    {21, "Ominous Portent"},
    {22, "Idol's Promise (Kawasaki)"},
    {23, "Hero's Brilliance"},
    {24, "Bud Longing for Spring"},
    {100, "Pure Passion: Team Sirius"},
    {101, "Pure Passion: Heirs to the Throne"},
    {102, "Pure Passion: Progenitors and Guides"},
};

// The bad conditions must stay an unbroken run of ids from 1 to this one, because
// `bad_condition_name` tests nothing but the range.
constexpr i64 kLastBadCondition = 6;

std::string letters_and_digits(std::string_view text) {
  std::string kept;
  for (const char32_t character : utf8_decode(text)) {
    if (char_is_alnum(character)) utf8_append(character, kept);
  }
  return to_lower(kept);
}

// The setting is a list of names, or one text with commas between them.
DynArray names_between_commas(const DynValue& setting) {
  const auto names = split(setting.text(), ",");
  return DynArray(names.begin(), names.end());
}

// Goes through the name piece by piece as Python would, and throws on a piece that is no text.
// Unlike `condition_key`, it does not drop a name in parentheses.
std::string strict_key(const DynValue& name) {
  std::string key;
  for (const DynValue& piece : py_list(name)) {
    if (!piece.is_string()) throw py_attribute_error(piece, "isalnum");
    if (py_str_isalnum(piece.text())) key += to_lower(piece.text());
  }
  return key;
}

// An id that did not read becomes 0, which lies below the bad range and so matches nothing. Id 3
// is compared as "skinoutbreak".
bool is_wanted(std::optional<i64> effect_id, const std::vector<std::string>& wanted_keys) {
  const auto name = bad_condition_name(effect_id.value_or(0));
  return name && contains(wanted_keys, letters_and_digits(*name));
}

}  // namespace

std::string_view condition_name(i64 effect_id) {
  for (const Condition& condition : kConditions) {
    if (condition.id == effect_id) return condition.name;
  }
  return {};
}

std::optional<i64> condition_id_of(std::string_view name) {
  for (const Condition& condition : kConditions) {
    if (equals_ignoring_ascii_case(condition.name, name)) return condition.id;
  }
  return std::nullopt;
}

std::optional<std::string_view> bad_condition_name(i64 effect_id) {
  if (effect_id < 1 || effect_id > kLastBadCondition) return std::nullopt;
  return condition_name(effect_id);
}

// "Slow-Metabolism" and "slow metabolism" both give "slowmetabolism". The trim lets " (none)"
// count as a placeholder too.
std::optional<std::string> condition_key(std::string_view name) {
  std::string key = letters_and_digits(name);
  if (key.empty() || str_trim(name).starts_with('(')) return std::nullopt;
  return key;
}

bool cure_condition_check(const DynValue& chara_info, const DynValue& preset) {
  const DynValue& setting = py_dict_get(preset, "cure_asap_conditions");
  std::vector<std::string> wanted;
  const DynArray names =
      setting.is_string() ? names_between_commas(setting) : py_items(setting).all();
  // The names are all converted before an effect is looked at, so a malformed name throws even
  // when the trainee has no conditions.
  for (const DynValue& name : names) wanted.push_back(strict_key(name));
  for (const DynValue& effect : py_items(chara_info.get("chara_effect_id_array"))) {
    if (is_wanted(try_int(effect), wanted)) return true;
  }
  return false;
}

bool cure_condition_check_lenient(const DynValue& chara_info, const DynValue& preset) {
  const DynValue& setting = preset["cure_asap_conditions"];
  std::vector<std::string> wanted;
  for (const DynValue& name :
       setting.is_string() ? names_between_commas(setting) : setting.items()) {
    // A name that is no text is keyed by its JSON form: the number 5 gives "5", which equals no
    // condition's key, so numbers do not select by id.
    const auto key = condition_key(name.is_string() ? name.text() : json_dumps(name));
    if (key) wanted.push_back(*key);
  }
  for (const DynValue& effect : chara_info["chara_effect_id_array"].items()) {
    if (is_wanted(json_int(effect), wanted)) return true;
  }
  return false;
}

}  // namespace velmor::career
