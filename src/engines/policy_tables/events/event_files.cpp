/*
 * Gathers the event records of several data files into one map, and takes card ids from page file
 * names and from voz entries. Each object member of a parsed file is an entity whose records are
 * filed under the normalised form of their names, so the order in which files and lists are merged
 * decides which record stands. Folder names are first listed as text; the page id readers then
 * sift that list without touching the disk.
 */
#include "engines/policy_tables/events/event_files.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "core/error.h"
#include "core/files/files.h"
#include "core/json/strict_json.h"
#include "core/text/numbers.h"
#include "core/text/text.h"
#include "core/text/unicode.h"
#include "core/value/value.h"
#include "engines/policy_tables/data_file.h"
#include "engines/policy_tables/events/event_keys.h"

namespace velmor::engines {
namespace {

// The category lists of an entity, in the order their records are merged.
constexpr std::array<std::string_view, 6> kEventCategories{
    "chain_events", "events", "random_events", "special_events", "date_events", "costume_events"};

void merge_record(DynObject& entity, const DynValue& record) {
  if (!record.is_object()) return;
  // A missing name, or one that is not text, gives the empty key, so the nameless records of an
  // entity replace each other and the last one stays.
  const std::string* name = record["name"].as_string();
  entity.set(event_name_key(name ? *name : std::string_view()), record);
}

void merge_entity(DynObject& entity, const DynValue& source) {
  // Sections go in before the category lists, so a category record replaces a section record with
  // the same key.
  if (const DynObject* sections = source["sections"].as_object()) {
    for (const DynEntry& section : *sections) {
      for (const DynValue& record : section.value.items()) merge_record(entity, record);
    }
  }
  for (std::string_view category : kEventCategories) {
    for (const DynValue& record : source[category].items()) merge_record(entity, record);
  }
}

// The name's number between `prefix` and ".json" when only ASCII digits stand there.
std::optional<std::string_view> page_digits(std::string_view name, std::string_view prefix) {
  constexpr std::string_view kSuffix = ".json";
  if (!name.starts_with(prefix) || !name.ends_with(kSuffix)) return std::nullopt;
  // A name with nothing in between, such as "chara_.json" (6 + 5 characters), ends here, so the
  // length taken below is at least 1.
  if (name.size() <= prefix.size() + kSuffix.size()) return std::nullopt;
  const std::string_view digits =
      name.substr(prefix.size(), name.size() - prefix.size() - kSuffix.size());
  if (!is_ascii_digits(digits)) return std::nullopt;
  return digits;
}

}  // namespace

void event_categories_merge(DynValue& map, const Path& file) {
  Outcome<DynValue> parsed = json_file_parse(file);
  // Tested before ensure_object, so a bad file leaves the map exactly as it was.
  if (!parsed || !parsed->is_object()) return;
  DynObject& groups = map.ensure_object();
  for (const DynEntry& member : parsed->members()) {
    if (!member.value.is_object()) continue;
    // An entity already filled from an earlier file is kept and extended, not started afresh.
    DynValue& entity = groups.set_default(member.key, DynObject{});
    merge_entity(entity.ensure_object(), member.value);
  }
}

Outcome<std::vector<std::string>> folder_file_names(const Path& folder) {
  std::vector<std::string> names;
  try {
    for (const Path& entry : platform::list_folder(folder)) {
      names.push_back(utf8_lossy(entry.filename().string()));
    }
  } catch (const Error& error) {
    return Failure{fmt::format("{}: {}", folder.string(), error.message())};
  }
  return names;
}

std::vector<i64> support_page_ids(std::span<const std::string> names) {
  std::vector<i64> ids;
  for (const std::string& name : names) {
    const auto digits = page_digits(name, "support_");
    if (!digits) continue;
    i64 id = 0;
    const auto [last, fault] = std::from_chars(digits->data(), digits->data() + digits->size(), id);
    // A digit run too large for 64 bits is left out without an error; leading zeros vanish, so
    // "support_0030.json" gives 30.
    if (fault == std::errc()) ids.push_back(id);
  }
  return ids;
}

std::vector<std::string> chara_page_ids(std::span<const std::string> names) {
  std::vector<std::string> ids;
  for (const std::string& name : names) {
    // Kept as text, so leading zeros and runs of any length survive here.
    if (const auto digits = page_digits(name, "chara_")) ids.emplace_back(*digits);
  }
  return ids;
}

std::vector<i64> voz_card_ids(const DynValue& entries) {
  std::vector<i64> ids;
  for (const DynValue& entry : entries.items()) {
    const DynValue* card = entry.find("cardId");
    if (card == nullptr || !card->truthy()) continue;
    ids.push_back(first_int_in_text(py_str(*card)).value_or(0));
  }
  return ids;
}

DynValue default_event_value() {
  DynObject choice;
  choice.set("name", "Continue");
  choice.set("effects", DynArray{});
  DynObject event;
  event.set("choices", DynArray{DynValue(std::move(choice))});
  return event;
}

}  // namespace velmor::engines
