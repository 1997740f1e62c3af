/*
 * Builds lookup tables about story events from the JSON files of a data folder, and words reward
 * rows with their help. The file with the stories decides whether there are tables at all, while
 * the other files fall back to empty parts. Stories are read before their names, because the name
 * index is made by walking the stories already loaded. The functions that word an effect only read
 * the finished tables and look up most names by the id written as a decimal string.
 */
#include "career/planning/event_tables.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include <fmt/core.h>

#include "core/text/numbers.h"
#include "core/text/text.h"
#include "data/files/data_files.h"
#include "data/files/file_names.h"

namespace velmor::career {
namespace {

// A JSON integer that fits 64 bits; anything else counts as 0.
i64 exact_int(const DynValue& value) { return value.is_int() ? value.as_int().value_or(0) : 0; }

// Answers a reference into `root`, so the root must outlive its use. A member of another type
// counts as null.
const DynValue& object_member(const DynValue& root, std::string_view key) {
  const DynValue& member = root[key];
  return member.is_object() ? member : DynValue::null();
}

DynValue object_or_empty(const DynValue& value) {
  return value.is_object() ? value : DynValue(DynObject{});
}

std::optional<DynValue> read_json(const Path& folder, data::file::Name name) {
  return data::data_json_file_read(folder / name);
}

void read_stories(const DynValue& root, EventTables& tables) {
  for (const auto& [story, row] : object_member(root, "stories").members()) {
    // The position in the row tells which id it is, in the order of StoryOwner's fields, so a row
    // of another length is skipped whole. A value that is no 64-bit integer becomes 0, which
    // StoryOwner takes as not set.
    if (!row.is_array() || row.size() != 4) continue;
    const DynArray& values = row.items();
    tables.stories[story] = {exact_int(values[0]), exact_int(values[1]), exact_int(values[2]),
                             exact_int(values[3])};
  }
}

void read_story_names(const Path& folder, EventTables& tables) {
  const DynValue names =
      object_or_empty(read_json(folder, data::file::kEventNames).value_or(DynObject{}));
  // Walking the stories and not the names leaves out names whose story has no owner row. The map
  // is unordered, so the order of the stories under one key is not fixed.
  for (const auto& [story, owner] : tables.stories) {
    const DynValue& name = names[story];
    if (!name.is_string()) continue;
    tables.story_names[story] = name.text();
    const std::string key = event_name_key(name.text());
    if (!key.empty()) tables.name_index[key].push_back(story);
  }
}

void read_supports(const DynValue& root, EventTables& tables) {
  for (const auto& [key, row] : object_member(root, "supports").members()) {
    // One leading plus is taken off, so "+30" is read as 30. The checks on the next line refuse
    // "+-30" and "+ 30", whose remainder could otherwise pass for a number.
    const auto id = parse_plain_int(key.starts_with('+') ? std::string_view(key).substr(1) : key);
    if (!id || key.starts_with("+-") || key.starts_with("+ ") || !row.is_array()) continue;
    const DynArray& values = row.items();
    tables.supports[*id] = {.chara_id = values.empty() ? 0 : exact_int(values[0]),
                            .label = values.size() > 1 ? values[1].text() : std::string()};
  }
}

void read_option_texts(const Path& folder, EventTables& tables) {
  const DynValue file = read_json(folder, data::file::kEventOptionTexts).value_or(DynValue());
  for (const auto& [story, listed] : object_member(file, "events").members()) {
    std::vector<std::string> texts;
    for (const DynValue& text : listed.items()) texts.push_back(text.text());
    tables.option_texts.emplace_back(story, std::move(texts));
  }
  // The order is that of the text, not of the number: "10" comes before "9".
  std::ranges::sort(tables.option_texts, {},
                    &std::pair<std::string, std::vector<std::string>>::first);
}

// An id outside this list gets an empty label, and effect_line then gives no line for the row.
std::string_view stat_label(i64 stat) {
  switch (stat) {
    case 1: return "Speed";
    case 2: return "Stamina";
    case 3: return "Power";
    case 4: return "Guts";
    case 5: return "Wit";
    case 10: return "Energy";
    case 11: return "Random stat cap";
    case 20: return "Mood";
    case 30: return "Skill points";
    case 51: return "Speed cap";
    case 52: return "Stamina cap";
    case 53: return "Power cap";
    case 54: return "Guts cap";
    case 55: return "Wit cap";
    default: return {};
  }
}

std::string skill_name_of(const EventTables& tables, i64 skill_id) {
  const DynValue& name = tables.skills[std::to_string(skill_id)];
  return name.is_string() ? name.text() : "a skill";
}

// The id is tried as a character first and then as a support card, whose character is looked up in
// turn. An id found in both ways therefore gets the character's name.
std::string support_name_of(const EventTables& tables, i64 id) {
  if (auto name = character_name_of(tables, id)) return *name;
  if (const auto entry = tables.supports.find(id); entry != tables.supports.end()) {
    if (auto name = character_name_of(tables, entry->second.chara_id)) return *name;
  }
  return "a support";
}

// The display ids of the game's reward rows.
enum Display : i64 {
  kStatUp = 1,
  kStatDown = 2,
  kFans = 3,
  kBond = 4,
  kBondToo = 5,
  kSkillHint = 6,
  kSkillPoints = 8,
  kConditionGained = 9,
  kConditionCured = 10,
  kRecreation = 11,
  kChainEnded = 12,
  kAllStatsUp = 13,
  kRandomStatsUp = 14,
  kAllBadCured = 15,
  kSomeBadCured = 16,
  kLastStatUp = 19,
  kLastStatDown = 20,
  kRandomStatsVary = 21,
  kAllStatsVary = 22,
  kRandomStatsDown = 34,
  kBondDown = 35,
  kConditionMaybe = 37,
};

// What x and y mean depends on the display id: x may be a stat, skill, condition or support, or
// already an amount. Display 1 with x 1 and y 10 gives "Speed +10". An unknown display id gives an
// empty text, which event_effect_text leaves out.
std::string effect_line(const EventTables& tables, i64 display, i64 x, i64 y) {
  // The size of a change, without its sign.
  const auto size = [y] {
    // The negation is done in unsigned arithmetic, because negating the smallest i64 would
    // overflow. A y of -5 gives "5".
    return std::to_string(y < 0 ? u64{0} - static_cast<u64>(y) : static_cast<u64>(y));
  };
  switch (display) {
    case kStatUp:
    case kStatDown: {
      const std::string_view label = stat_label(x);
      if (label.empty()) return {};
      // The sign comes from the display id alone: kStatDown gives "Speed -10" for a y of 10 and of
      // -10.
      return fmt::format("{} {}{}", label, display == kStatUp ? "+" : "-", size());
    }
    case kFans: return fmt::format("Fans +{}", x);
    case kBond:
    case kBondToo:
      // Here the sign comes from y, so -5 gives "bond -5", while kBondDown below writes a minus
      // for either sign.
      return fmt::format("{} bond {}{}", support_name_of(tables, x), y < 0 ? "-" : "+", size());
    case kSkillHint: return fmt::format("{} hint +{}", skill_name_of(tables, x), y);
    case kSkillPoints: return "Skill points (varies)";
    case kConditionGained: return fmt::format("Get {} status", condition_name_of(tables, x));
    case kConditionCured: return "Cures " + condition_name_of(tables, x);
    case kRecreation: return "Unlocks a recreation";
    case kChainEnded: return "Event chain ended";
    case kAllStatsUp: return fmt::format("All stats +{}", x);
    case kRandomStatsUp: return fmt::format("{} random stats +{}", x, y);
    case kAllBadCured: return "Cures all bad conditions";
    case kSomeBadCured: return fmt::format("Cures {} bad condition(s)", x);
    case kLastStatUp: return fmt::format("Last trained stat +{}", x);
    case kLastStatDown: return fmt::format("Last trained stat -{}", x);
    case kRandomStatsVary: return "Random stats up (varies)";
    case kAllStatsVary: return "All stats up (varies)";
    case kRandomStatsDown: return fmt::format("{} random stats -{}", x, y);
    case kBondDown: return fmt::format("{} bond -{}", support_name_of(tables, x), size());
    case kConditionMaybe: return fmt::format("May get {} status", condition_name_of(tables, x));
    default: return {};
  }
}

bool has_json_extension(const std::string& name) {
  const size_t dot = name.rfind('.');
  // A dot at the very start does not begin an extension: ".json" is refused, while "a.JSON" passes
  // because the case is levelled below.
  if (dot == std::string::npos || dot == 0) return false;
  return to_lower(std::string_view(name).substr(dot + 1)) == "json";
}

}  // namespace

std::optional<EventTables> event_catalogue_tables(const Path& data_folder) {
  const std::optional<DynValue> root = read_json(data_folder, data::file::kEventTables);
  if (!root) return std::nullopt;
  EventTables tables;
  read_stories(*root, tables);
  read_story_names(data_folder, tables);
  tables.skills = object_or_empty((*root)["skills"]);
  tables.conditions = object_or_empty((*root)["conditions"]);
  tables.cards = object_or_empty((*root)["cards"]);
  read_supports(*root, tables);
  tables.character_names =
      object_or_empty(read_json(data_folder, data::file::kCharaNames).value_or(DynObject{}));
  read_option_texts(data_folder, tables);
  return tables;
}

std::vector<Path> json_file_list(const Path& folder) {
  std::vector<Path> files;
  std::error_code failure;
  // The error code forms do not throw. A folder that cannot be opened gives an empty list, and a
  // failure on the way keeps the files found until then.
  for (std::filesystem::directory_iterator entry(folder, failure), end; !failure && entry != end;
       entry.increment(failure)) {
    if (has_json_extension(entry->path().filename().string())) files.push_back(entry->path());
  }
  // Sorting comes before the cut, since a directory is listed in no fixed order; otherwise the
  // files kept at the limit could differ from call to call.
  std::ranges::sort(files, {}, [](const Path& path) { return path.filename().string(); });
  if (files.size() > kMaxListedFiles) files.resize(kMaxListedFiles);
  return files;
}

std::vector<std::string> option_labels(size_t count) {
  // Only two and three options have names of their own. A single option is "Option 1", and a count
  // of 0 gives an empty list.
  if (count == 2) return {"Top Option", "Bottom Option"};
  if (count == 3) return {"Top Option", "Middle Option", "Bottom Option"};
  std::vector<std::string> labels;
  for (size_t number = 1; number <= count; ++number)
    labels.push_back(fmt::format("Option {}", number));
  return labels;
}

std::string event_effect_text(const DynValue& choice, const EventTables& tables) {
  std::vector<std::string> lines;
  for (const DynValue& row : choice["gain_param_array"].items()) {
    if (!row.is_object()) continue;
    std::string line =
        effect_line(tables, exact_int(row["display_id"]), exact_int(row["effect_value_0"]),
                    exact_int(row["effect_value_1"]));
    // Rows keep their order, but a line that is already there is not repeated: two rows that both
    // read "Speed +10" show as one.
    if (!line.empty() && std::ranges::find(lines, line) == lines.end())
      lines.push_back(std::move(line));
  }
  return join(lines, "\n");
}

std::optional<std::string> character_name_of(const EventTables& tables, i64 chara_id) {
  const DynValue& name = tables.character_names[std::to_string(chara_id)];
  // Answers nothing instead of a placeholder, so that support_name_of can go on to its next
  // source.
  if (!name.is_string()) return std::nullopt;
  return name.text();
}

std::string condition_name_of(const EventTables& tables, i64 condition_id) {
  const DynValue& name = tables.conditions[std::to_string(condition_id)];
  return name.is_string() ? name.text() : fmt::format("condition {}", condition_id);
}

// "(❯❯) Hello, World!" loses its bracketed mark and becomes "helloworld". A mark that is never
// closed is no prefix, and its letters and digits stay in the key. A name that is nothing but the
// mark gives an empty key.
std::string event_name_key(std::string_view name) {
  static constexpr std::string_view kMark = "(\u276F";
  std::string_view rest = str_trim(name);
  if (rest.starts_with(kMark)) {
    const size_t close = rest.find(')', kMark.size());
    if (close != std::string_view::npos) {
      if (close + 1 == rest.size()) return {};
      rest.remove_prefix(close + 1);
    }
  }
  std::string key;
  for (const char c : rest) {
    // The cast is needed because isalnum and tolower are undefined for negative values, which the
    // bytes of non-ASCII letters can be where char is signed.
    if (std::isalnum(static_cast<unsigned char>(c)))
      key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return key;
}

}  // namespace velmor::career
