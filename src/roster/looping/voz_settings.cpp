/*
 * Turns the stored per-trainee decks and presets into a map by character id and back, and collects
 * the preset names that the map uses. Parsing goes entry by entry: an unusable key or entry is
 * dropped whole, while an unusable deck or preset only falls back to the run's and leaves the
 * other half of the entry in force. Entries that override nothing are not kept, so a map that was
 * parsed and written again holds real overrides only.
 */
#include "roster/looping/voz_settings.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/json/json.h"
#include "core/value/value.h"

namespace velmor::roster {
namespace {

constexpr i64 kDeckLargest = 1000;
constexpr size_t kPresetNameLongest = 120;

// Nothing means unusable, while 0 means the run's deck, so null is a valid answer and not an
// error. Booleans are turned away before the truthiness test, which would otherwise let false pass
// as deck 0. The limit is inclusive: 1000 is taken, 1001 is not.
std::optional<i64> deck_of(const DynValue& value) {
  if (value.is_null()) return 0;
  if (value.is_bool()) return std::nullopt;
  const auto deck = value.truthy() ? try_int(value) : std::optional<i64>(0);
  if (!deck || *deck < 0 || *deck > kDeckLargest) return std::nullopt;
  return deck;
}

std::optional<std::string> preset_of(const DynValue& value) {
  if (value.is_null()) return std::string();
  const auto* text = value.as_string();
  if (!text) return std::nullopt;
  const auto trimmed = str_trim(*text);
  // The length is measured after trimming and in characters, so padding around a name of 120
  // characters does not make it too long.
  if (char_count(trimmed) > kPresetNameLongest) return std::nullopt;
  return std::string(trimmed);
}

}  // namespace

VozSettings voz_settings_parse(const DynValue* value, std::vector<std::string>& warnings) {
  VozSettings razo;
  if (!value || value->is_null()) return razo;
  if (!value->is_object()) {
    warnings.push_back(fmt::format("razo: expected an object, got {}; none", json_dumps(*value)));
    return razo;
  }
  for (const auto& [key, entry] : value->members()) {
    const auto id = parse_plain_int(str_trim(key));
    if (!id || *id <= 0) {
      warnings.push_back(fmt::format("razo: \"{}\" is not an voz; dropped", key));
      continue;
    }
    if (entry.is_null()) continue;
    if (!entry.is_object()) {
      warnings.push_back(fmt::format("razo.{}: expected an object; dropped", key));
      continue;
    }
    VozSetting setting;
    if (const auto deck = deck_of(entry["deck"])) {
      setting.deck = *deck;
    } else {
      warnings.push_back(
          fmt::format("razo.{}.deck: expected a deck number, got {}; using the run's deck", key,
                      json_dumps(entry["deck"])));
    }
    if (auto preset = preset_of(entry["preset"])) {
      setting.preset = std::move(*preset);
    } else {
      warnings.push_back(
          fmt::format("razo.{}.preset: expected a preset name, got {}; using the run's preset", key,
                      json_dumps(entry["preset"])));
    }
    if (setting.deck == 0 && setting.preset.empty()) continue;
    // Two keys can trim to one id, such as "1001" and " 1001 "; the later one replaces the
    // earlier. An entry without an override was skipped above, so it does not clear an earlier
    // one.
    razo.insert_or_assign(*id, std::move(setting));
  }
  return razo;
}

DynValue voz_settings_write(const VozSettings& razo) {
  DynObject written;
  for (const auto& [id, setting] : razo) {
    written.set(std::to_string(id), DynObject{{"deck", setting.deck}, {"preset", setting.preset}});
  }
  return written;
}

std::vector<std::string> voz_preset_names(const VozSettings& razo) {
  std::vector<std::string> names;
  for (const auto& [id, setting] : razo) {
    if (!setting.preset.empty()) names.push_back(setting.preset);
  }
  // std::unique removes only neighbouring duplicates, so the sort has to come first.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace velmor::roster
