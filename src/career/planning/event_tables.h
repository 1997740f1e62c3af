// The game's own tables about story events, as the Events page needs them to describe an event:
// whose event each story is, the names of skills, conditions, cards and characters, and the known
// texts of each story's options. Also the effect text of one choice, as the game's reward rows give
// it. Nothing here writes or logs; a file that cannot be read leaves its part empty.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/value/dyn_value.h"
#include "platform/files.h"

namespace velmor::career {

// Whose event a story is. A value below 1 is not set.
struct StoryOwner {
  i64 card_id = 0;
  i64 chara_id = 0;
  i64 support_card_id = 0;
  i64 support_chara_id = 0;
};

struct SupportEntry {
  i64 chara_id = 0;
  std::string label;
};

struct EventTables {
  DynValue skills = DynObject{};      // skill id -> name
  DynValue conditions = DynObject{};  // condition id -> name
  DynValue cards = DynObject{};       // trainee card id -> title
  DynValue character_names = DynObject{};
  // Story id -> the texts of its options, by story id.
  std::vector<std::pair<std::string, std::vector<std::string>>> option_texts;
  std::unordered_map<std::string, StoryOwner> stories;
  // Name key -> the stories of that event name.
  std::unordered_map<std::string, std::vector<std::string>> name_index;
  std::unordered_map<std::string, std::string> story_names;
  std::unordered_map<i64, SupportEntry> supports;
};

// From the data folder. Nothing without its table of stories.
std::optional<EventTables> event_catalogue_tables(const Path& data_folder);

// The JSON files of a folder, by name, at most kMaxListedFiles.
inline constexpr size_t kMaxListedFiles = 5000;
std::vector<Path> json_file_list(const Path& folder);

// The labels that the dashboard gives the options of an event with that many.
std::vector<std::string> option_labels(size_t count);

// "Speed +10", one effect to a line, from the choice's reward rows.
std::string event_effect_text(const DynValue& choice, const EventTables& tables);

// The name of a character; the name of a condition, or "condition <id>".
std::optional<std::string> character_name_of(const EventTables& tables, i64 chara_id);
std::string condition_name_of(const EventTables& tables, i64 condition_id);

// Only the ASCII letters and digits of an event name, in lower case, without a leading "(❯...)".
std::string event_name_key(std::string_view name);

}  // namespace velmor::career
