#include "career/state/conditions.h"

#include "career/state/reply_readers.h"
#include "core/json/json.h"
#include "core/ranges.h"
#include "core/text/unicode.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

// The ids 1 to 6.
constexpr std::string_view kConditionNames[] = {"Night Owl",       "Slacker",  "Skin Outbreak",
                                                "Slow Metabolism", "Migraine", "Practice Poor"};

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

std::string strict_key(const DynValue& name) {
  std::string key;
  for (const DynValue& piece : py_list(name)) {
    if (!piece.is_string()) throw py_attribute_error(piece, "isalnum");
    if (py_str_isalnum(piece.text())) key += to_lower(piece.text());
  }
  return key;
}

bool is_wanted(std::optional<i64> effect_id, const std::vector<std::string>& wanted_keys) {
  const auto name = bad_condition_name(effect_id.value_or(0));
  return name && contains(wanted_keys, letters_and_digits(*name));
}

}  // namespace

std::optional<std::string_view> bad_condition_name(i64 effect_id) {
  if (effect_id < 1 || effect_id > std::ssize(kConditionNames)) return std::nullopt;
  return kConditionNames[effect_id - 1];
}

std::optional<std::string> condition_key(std::string_view name) {
  std::string key = letters_and_digits(name);
  if (key.empty() || str_trim(name).starts_with('(')) return std::nullopt;
  return key;
}

bool cure_condition_check(const DynValue& chara_info, const DynValue& preset) {
  const DynValue& setting = py_dict_get(preset, "cure_asap_conditions");
  std::vector<std::string> wanted;
  for (const DynValue& name :
       py_items(setting.is_string() ? DynValue(names_between_commas(setting)) : setting)) {
    wanted.push_back(strict_key(name));
  }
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
    const auto key = condition_key(name.is_string() ? name.text() : json_dumps(name));
    if (key) wanted.push_back(*key);
  }
  for (const DynValue& effect : chara_info["chara_effect_id_array"].items()) {
    if (is_wanted(json_int(effect), wanted)) return true;
  }
  return false;
}

}  // namespace velmor::career
