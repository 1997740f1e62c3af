/*
 * Keeps a list of event records and ties them to the story ids by which the game names events. The
 * constructor copies the records and merges the ids learned earlier; merge_once then learns more
 * from dumps of events met in careers, saves them and, when the game's tables load, links listed
 * events and adds missing ones. The order of these steps matters, because each adding step skips
 * stories that a record already names, so the earlier source wins. The records sit behind a lock
 * that merge_once holds until it returns. Apart from that state, event_config_rows joins given
 * records with outcomes and observations.
 */
#include "career/planning/event_catalogue.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "career/events/event_recorder.h"
#include "career/events/outcome_table.h"
#include "core/files/files.h"
#include "core/json/json.h"
#include "core/log/log.h"
#include "core/text/numbers.h"
#include "core/text/text.h"
#include "core/text/unicode.h"
#include "core/value/value.h"
#include "data/files/data_files.h"
#include "data/files/file_names.h"

namespace velmor::career {
namespace {

constexpr Logger kLog("ingest");

// A JSON value with NaN read as null; nothing for a file that cannot be read or parsed.
std::optional<DynValue> json_file_value(const Path& path) {
  return attempt([&] { return data::json_data_file_load(path); });
}

Path story_ids_file_path(const Path& base_folder) {
  return data::data_file_path(base_folder, data::file::kLearnedStoryMap);
}

// Follows the script language's `in`: part of a text, an equal text item of an array, or a key of
// an object.
bool py_contains(const DynValue& container, const std::string& needle) {
  if (container.is_string()) return container.text().find(needle) != std::string::npos;
  if (container.is_array()) {
    return std::ranges::any_of(container.items(), [&](const DynValue& item) {
      return item.is_string() && item.text() == needle;
    });
  }
  if (container.is_object()) return container.contains(needle);
  throw type_error(fmt::format("argument of type '{}' is not iterable", container.type_name()));
}

// `record.setdefault(key, [])`
DynValue& json_setdefault_list(DynValue& record, std::string_view key) {
  if (!record.contains(key)) record.set(key, DynArray{});
  // An existing value is returned as it is, even when it is not an array, so callers check its
  // type before they append. The reference points into the record.
  return *record.as_object()->find(key);
}

std::string character_label(const EventTables& tables, i64 chara_id) {
  return character_name_of(tables, chara_id).value_or(fmt::format("character {}", chara_id));
}

// The owners are tried in a fixed order: outfit card, support card, character, support character.
// A story without a row or without a positive owner id counts as a scenario event.
std::string owner_line(const EventTables& tables, const std::string& story) {
  const auto row = tables.stories.find(story);
  if (row == tables.stories.end()) return "Scenario event";
  const StoryOwner& owner = row->second;
  if (owner.card_id > 0) {
    const DynValue& title = tables.cards[std::to_string(owner.card_id)];
    // The card id without its last two digits is the character id: 100101 / 100 gives 1001.
    // Trimming removes the space left by an empty title.
    return std::string(
        str_trim(fmt::format("{} {}", title.text(), character_label(tables, owner.card_id / 100))));
  }
  if (owner.support_card_id > 0) {
    const auto support = tables.supports.find(owner.support_card_id);
    // A support card that the tables do not list is shown from a default entry instead of failing.
    const SupportEntry entry = support == tables.supports.end() ? SupportEntry{} : support->second;
    return std::string(str_trim(
        fmt::format("{} {} (support)", entry.label, character_label(tables, entry.chara_id))));
  }
  if (owner.chara_id > 0) return character_label(tables, owner.chara_id) + " (all outfits)";
  if (owner.support_chara_id > 0) {
    return character_label(tables, owner.support_chara_id) + " (support, every card)";
  }
  return "Scenario event";
}

// A card id on the story demands the same id in the source, while a character id alone accepts any
// card of that character: source 100102 matches a story of character 1001, since 100102 / 100 is
// 1001.
bool source_owns(const EventSource& source, const StoryOwner& owner, const EventTables& tables) {
  if (source.kind == "voz") {
    if (owner.card_id != 0) return source.id == owner.card_id;
    return source.id == 0 || (owner.chara_id > 0 && source.id / 100 == owner.chara_id);
  }
  if (source.kind == "support") {
    if (owner.support_card_id != 0 || owner.support_chara_id <= 0) {
      return source.id == owner.support_card_id;
    }
    if (source.id == 0) return true;
    // The support id does not give its character by arithmetic here, so the character is looked
    // up; an unlisted card does not match.
    const auto card = tables.supports.find(source.id);
    return card != tables.supports.end() && card->second.chara_id == owner.support_chara_id;
  }
  return false;
}

// Learning stories from the events that careers met without knowing them.

struct IngestCounters {
  size_t added = 0;
  // Only a single fitting record teaches a story. Several fits are counted here and none are
  // counted as unmatched, so neither case writes a guess to the learned map.
  size_t ambiguous = 0;
  size_t unmatched = 0;
};

using SourceKey = std::pair<std::string, std::string>;
using SourceIndex = std::map<SourceKey, std::vector<size_t>>;

// Reduces a source to the form that story_source gives, so that the two can be compared. Whatever
// follows a hyphen is dropped, and reading the support id as a number removes leading zeros:
// "support:030012-x" becomes "30012".
std::optional<SourceKey> source_key_of(const DynValue& source) {
  const std::string text = py_str(source);
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return std::nullopt;
  const std::string kind = text.substr(0, colon);
  std::string id = text.substr(colon + 1);
  id = id.substr(0, id.find('-'));
  if (!py_str_isdigit(id)) return std::nullopt;
  // A digit that int() does not read, such as a superscript, stops the ingest.
  if (kind == "support")
    return SourceKey{kind, fmt::format("{}", static_cast<i64>(py_int_to_i64(py_int_parse(id))))};
  // Four digits keep the character and drop the outfit, so "voz:100101" and "voz:100102" share the
  // key "1001".
  if (kind == "voz") return SourceKey{kind, id.substr(0, 4)};
  return std::nullopt;
}

// Maps each source key to positions in the records, so the records must not be reordered or
// removed while the index is in use.
SourceIndex source_index(const DynArray& records) {
  SourceIndex index;
  for (size_t position = 0; position < records.size(); ++position) {
    const DynValue& sources = py_dict_get(records[position], "sources");
    // The set lists a record once per key. Without it, a record with two outfits of one character
    // would appear twice under "1001" and look ambiguous to learn_story.
    std::set<SourceKey> keys;
    if (sources.truthy()) {
      for (const DynValue& source : py_list(sources)) {
        if (auto key = source_key_of(source)) keys.insert(std::move(*key));
      }
    }
    for (const SourceKey& key : keys) index[key].push_back(position);
  }
  return index;
}

// Takes ids from the learned map as well as from the records, because a learned entry may belong
// to an event that is not in the list.
std::set<std::string> known_story_ids(const DynArray& records, const DynValue& learned) {
  std::set<std::string> known;
  const auto add_all = [&](const DynValue& listed) {
    if (!listed.truthy()) return;
    for (const DynValue& story : py_list(listed)) known.insert(py_str(story));
  };
  for (const DynValue& record : records) add_all(py_dict_get(record, "story_ids"));
  // The map was read from a file and may hold another JSON type; that stops the ingest before
  // anything is learned or saved.
  if (!learned.is_object()) throw py_attribute_error(learned, "values");
  for (const auto& [key, stories] : learned.members()) add_all(stories);
  return known;
}

// The card that a story id names, from its digits.
std::optional<SourceKey> story_source(const std::string& story) {
  // The leading 8 and the last three digits are cut away: "830012001" has nine characters, so five
  // are taken from position 1, giving "30012".
  if (story.size() > 4 && story[0] == '8') {
    try {
      return SourceKey{"support", fmt::format("{}", static_cast<i64>(py_int_to_i64(py_int_parse(
                                                        story.substr(1, story.size() - 4)))))};
    } catch (const Error&) {
      // A story id with other characters in the middle merely has no source, so this dump counts
      // as unmatched and the ingest goes on.
      return std::nullopt;
    }
  }
  // The four digits after "50" are the character: "501001524" gives "1001", the same form as the
  // shortened key in source_key_of.
  if (story.size() >= 7 && story.starts_with("50")) return SourceKey{"voz", story.substr(2, 4)};
  return std::nullopt;
}

std::optional<i64> dump_choice_count(const DynValue& dump) {
  const DynValue& count = py_dict_get(dump, "choice_count");
  if (count.is_null()) return std::nullopt;
  try {
    return py_int(count);
  } catch (const Error& error) {
    // A count that cannot be read as a number is treated as absent, which turns off the filter by
    // choices in learn_story. Other errors are passed on.
    if (error.kind() == "TypeError" || error.kind() == "ValueError") return std::nullopt;
    throw;
  }
}

size_t option_count(const DynValue& record) {
  const DynValue& options = py_dict_get(record, "options");
  return options.truthy() ? py_len(options) : 0;
}

// Whether the story was learned for the one event that fits it.
bool learn_story(const DynArray& records, const SourceIndex& index, const DynValue& dump,
                 const std::string& story, DynValue& learned, IngestCounters& counters) {
  const std::optional<i64> choices = dump_choice_count(dump);
  std::vector<size_t> candidates;
  if (const auto key = story_source(story)) {
    if (const auto found = index.find(*key); found != index.end()) candidates = found->second;
  }
  // The number of choices narrows the records of one source: of three records with 2, 3 and 3
  // options, a dump with 2 choices leaves one. Without a count, the source alone must single out
  // the record.
  if (choices) {
    std::erase_if(candidates, [&](size_t position) {
      return static_cast<i64>(option_count(records[position])) != *choices;
    });
  }
  if (candidates.empty()) {
    ++counters.unmatched;
    return false;
  }
  if (candidates.size() > 1) {
    ++counters.ambiguous;
    return false;
  }
  // Stored under the event's key rather than its position, because the map outlives this list and
  // merge_story_ids finds the record again by the same key.
  DynValue& stories = json_setdefault_list(learned, event_key(records[candidates.front()]));
  // A story already stored under this event changes no counter and asks for no save.
  if (py_contains(stories, story)) return false;
  if (!stories.is_array()) throw py_attribute_error(stories, "append");
  stories.as_array()->push_back(story);
  ++counters.added;
  return true;
}

// Learning writes only to the map; the records receive the ids in the final merge. The index and
// the known ids are therefore built once, before the dumps are read.
void unmapped_events_ingest(const CatalogueFiles& files, DynArray& records,
                            IngestCounters& counters) {
  const Path map_file = story_ids_file_path(files.base_folder);
  DynValue learned = DynObject{};
  if (auto stored = json_file_value(map_file); stored && stored->truthy())
    learned = std::move(*stored);

  const Path dumps = unmapped_events_folder(files.base_folder);
  // Without a folder of dumps there is nothing to learn, but the ids stored by earlier runs are
  // still merged.
  if (!platform::file_info(dumps)) return merge_story_ids(records, learned);

  const SourceIndex index = source_index(records);
  std::set<std::string> known = known_story_ids(records, learned);
  bool changed = false;
  for (const Path& file : json_file_list(dumps)) {
    const auto dump = json_file_value(file);
    if (!dump) continue;
    const DynValue& story_value = py_dict_get(*dump, "story_id");
    if (!story_value.truthy()) continue;
    const std::string story = py_str(story_value);
    if (story.empty() || known.contains(story)) continue;
    if (learn_story(records, index, *dump, story, learned, counters)) {
      // Later dumps of the same story are then skipped, so one story is counted as added once.
      known.insert(story);
      changed = true;
    }
  }
  // The file is written only when something was learned. A failed write leaves a warning, and the
  // new ids still reach the records below for this run.
  if (changed) {
    try {
      write_file_atomic(map_file,
                        json_dumps(learned, {.item_separator = ", ", .key_separator = ": "}));
    } catch (const Error& error) {
      kLog.warn("learned stories not saved: {}", error.message());
    }
  }
  merge_story_ids(records, learned);
}

// Completing the list from the game's tables.

DynArray text_options(const std::vector<std::string>& effects) {
  const std::vector<std::string> labels = option_labels(effects.size());
  DynArray options;
  for (size_t index = 0; index < effects.size(); ++index) {
    options.push_back(DynObject{{"label", labels[index]}, {"effect", effects[index]}});
  }
  return options;
}

// Gives a story id to listed events that have options but no ids yet. A match needs the same
// normalised name and a source that owns the story, since a name alone can belong to several
// stories.
size_t link_listed_events(DynArray& records, const EventTables& tables) {
  size_t linked = 0;
  for (DynValue& record : records) {
    if (!record.is_object()) continue;
    const DynValue& stories = record["story_ids"];
    const DynValue& options = record["options"];
    if ((stories.is_array() && stories.size() > 0) || !options.is_array() || options.size() == 0)
      continue;
    const std::vector<EventSource> sources = record["sources"].is_array()
                                                 ? event_sources(record["sources"])
                                                 : std::vector<EventSource>{};
    const std::string name = event_name_key(record["name"].text());
    const auto named = tables.name_index.find(name);
    if (sources.empty() || name.empty() || named == tables.name_index.end()) continue;
    std::vector<std::string> owned = story_owned_by_sources(named->second, sources, tables);
    // Sorting brings repeats together for unique to remove, so a story listed twice still counts
    // as one. Two different stories leave the record unlinked.
    std::ranges::sort(owned);
    owned.erase(std::unique(owned.begin(), owned.end()), owned.end());
    if (owned.size() != 1) continue;
    record.set("story_ids", DynArray{owned.front()});
    ++linked;
  }
  return linked;
}

// Adds events for which only the texts of the options are known. Stories with fewer than two
// texts, without a row in the tables or already named by a record are passed over.
size_t add_option_text_events(DynArray& records, const EventTables& tables) {
  std::set<std::string> known = story_id_set(records);
  size_t added = 0;
  for (const auto& [story, texts] : tables.option_texts) {
    if (texts.size() < 2 || !tables.stories.contains(story) || known.contains(story)) continue;
    DynValue record = story_event_entry(story, "Event", text_options(texts), tables);
    // Replaces the true that story_event_entry sets, so that these records can be told from those
    // built from choices.
    record.set("from_game", false);
    record.set("from_option_texts", true);
    records.push_back(std::move(record));
    known.insert(story);
    ++added;
  }
  kLog.info("[events] from the option texts: {} events added", added);
  return added;
}

// One reward gives its own text, while several are alternatives: texts "A" and "B" become
// "Randomly either", A, "or" and B on separate lines. Missing or empty rewards give an empty text.
std::string choice_effect(const DynValue& choice, const EventTables& tables) {
  const DynValue& rewards = choice["reward_data"];
  if (rewards.is_object()) return event_effect_text(rewards, tables);
  if (!rewards.is_array() || rewards.size() == 0) return {};
  if (rewards.size() == 1) return event_effect_text(rewards.items().front(), tables);
  std::vector<std::string> texts;
  for (const DynValue& reward : rewards.items()) texts.push_back(event_effect_text(reward, tables));
  return "Randomly either\n" + join(texts, "\nor\n");
}

// Whether each choice can be told apart by the index it is sent with.
bool choices_distinct(const DynValue& dump, const DynArray& choices) {
  // A dump with "rows_by" is accepted without comparing the indexes.
  if (dump.contains("rows_by")) return true;
  std::set<i64> indexes;
  for (size_t position = 0; position < choices.size(); ++position) {
    const auto index = choices[position]["select_index"].as_int();
    // A missing index, or one below 1, counts as the position plus one. Two choices without
    // indexes become 1 and 2 and pass; two that both carry 1 leave a single value and fail.
    indexes.insert(choices[position]["select_index"].is_int() && index && *index >= 1
                       ? *index
                       : static_cast<i64>(position + 1));
  }
  return indexes.size() >= choices.size();
}

// Gives a numeric story id the same form as a textual one, so that both compare equal in the set
// of known ids.
std::string json_number_text(const DynValue& number) { return json_dumps(number); }

// Reads dumps before observations because a dump can carry rewards while an observation gives only
// the number of choices. A story found in both keeps the record with the fuller options.
size_t add_met_events(DynArray& records, const CatalogueFiles& files, const EventTables& tables) {
  // Collected afresh, so it includes the ids that linking and the option texts have just added.
  std::set<std::string> known = story_id_set(records);
  size_t added = 0;
  for (const Path& file : json_file_list(unmapped_events_folder(files.base_folder))) {
    const auto dump = json_file_value(file);
    if (!dump || !dump->is_object()) continue;
    const DynValue& story_value = (*dump)["story_id"];
    if (!story_value.is_string() && !story_value.is_number()) continue;
    const std::string story =
        story_value.is_string() ? story_value.text() : json_number_text(story_value);
    const DynValue& listed = (*dump)["choices"];
    const DynArray choices = listed.is_array() ? listed.items() : DynArray{};
    if (story.empty() || choices.size() < 2 || known.contains(story)) continue;
    if (!choices_distinct(*dump, choices)) continue;

    const std::vector<std::string> labels = option_labels(choices.size());
    DynArray options;
    for (size_t index = 0; index < choices.size(); ++index) {
      // A choice that is not an object keeps its place with an empty effect, so labels and
      // positions stay in step.
      options.push_back(
          DynObject{{"label", labels[index]},
                    {"effect", choices[index].is_object() ? choice_effect(choices[index], tables)
                                                          : std::string()}});
    }
    const DynValue& name = (*dump)["event_name"];
    records.push_back(story_event_entry(story, name.is_string() ? name.text() : "Event",
                                        std::move(options), tables));
    known.insert(story);
    ++added;
  }

  const DynValue observations = event_observations_read(files.runtime_folder);
  std::vector<std::string> keys;
  for (const auto& [key, seen] : observations.members()) keys.push_back(key);
  // Sorting makes the order of the added records independent of the order in the file.
  std::ranges::sort(keys);
  for (const std::string& story : keys) {
    const DynValue& seen = observations[story];
    const auto count = seen["num_choices"].is_int() ? seen["num_choices"].as_int() : std::nullopt;
    // Only keys made wholly of the digits 0 to 9 are taken as story ids; an empty key must be
    // ruled out separately, because all_of is true for it.
    const bool digits =
        !story.empty() && std::ranges::all_of(story, [](char c) { return c >= '0' && c <= '9'; });
    if (!seen.is_object() || !count || *count < 2 || !digits || known.contains(story)) continue;
    DynArray options;
    for (const std::string& label : option_labels(static_cast<size_t>(*count))) {
      options.push_back(DynObject{{"label", label}, {"effect", ""}});
    }
    const DynValue& name = seen["event_name"];
    records.push_back(story_event_entry(story, name.is_string() ? name.text() : "Event",
                                        std::move(options), tables));
    known.insert(story);
    ++added;
  }
  return added;
}

// Records made from the game's data name their stories only in "story_ids".
std::string observed_story(const DynValue& row, const std::string& story,
                           const DynValue& observations) {
  // The row's own story id wins. Otherwise the first listed id that has an observation is used,
  // and when none has one the empty text is returned.
  if (!story.empty() || !observations.is_object()) return story;
  for (const DynValue& listed : row["story_ids"].items()) {
    const std::string text = py_str(listed);
    if (py_dict_get(observations, text).truthy()) return text;
  }
  return story;
}

}  // namespace

// Joins the name and the first source, for instance "Rest|voz:100101", or "Rest|?" without
// sources. Learned stories are saved under this text, so a change to its form would cut the stored
// entries off from their events.
std::string event_key(const DynValue& record) {
  const DynValue& sources = py_dict_get(record, "sources");
  std::string first;
  if (!sources.truthy()) {
    first = "?";
  } else if (sources.is_string()) {
    // The first item of a text is its first character, which may take several bytes in UTF-8;
    // cutting after one byte could split it.
    size_t end = 0;
    utf8_next(sources.text(), end);
    first = sources.text().substr(0, end);
  } else if (sources.is_array()) {
    first = py_str(sources.items().front());
  } else if (sources.is_object()) {
    throw key_error("0");
  } else {
    throw type_error(fmt::format("'{}' object is not subscriptable", sources.type_name()));
  }
  const std::string name = record.contains("name") ? py_str(record["name"]) : std::string();
  return name + "|" + first;
}

// Skips entries it cannot read instead of failing. The full id is kept here, unlike in
// source_key_of, because source_owns compares whole card ids as well as characters.
std::vector<EventSource> event_sources(const DynValue& sources) {
  std::vector<EventSource> found;
  for (const DynValue& source : sources.items()) {
    if (!source.is_string()) continue;
    const std::string& text = source.text();
    const size_t colon = text.find(':');
    if (colon == std::string::npos) continue;
    std::string_view id = std::string_view(text).substr(colon + 1);
    id = id.substr(0, id.find('-'));
    // One plus sign is accepted, as in "support:+5", which gives 5; "support:++5" still starts
    // with a plus after this and is dropped.
    if (id.starts_with('+')) id.remove_prefix(1);
    if (id.empty() || id.starts_with('-') || id.starts_with('+')) continue;
    if (const auto number = parse_plain_int(id)) found.push_back({text.substr(0, colon), *number});
  }
  return found;
}

// Keeps the order and any repeats of the given stories, and leaves out those without a row in the
// tables. One owning source is enough.
std::vector<std::string> story_owned_by_sources(const std::vector<std::string>& stories,
                                                const std::vector<EventSource>& sources,
                                                const EventTables& tables) {
  std::vector<std::string> owned;
  for (const std::string& story : stories) {
    const auto owner = tables.stories.find(story);
    if (owner == tables.stories.end()) continue;
    if (std::ranges::any_of(sources, [&](const EventSource& source) {
          return source_owns(source, owner->second, tables);
        })) {
      owned.push_back(story);
    }
  }
  return owned;
}

// Can be run repeatedly on the same records, as the constructor and merge_once do, because ids
// that a record already lists are skipped.
void merge_story_ids(DynArray& records, const DynValue& learned) {
  if (!learned.truthy()) return;
  std::map<std::string, size_t> index;
  for (size_t position = 0; position < records.size(); ++position) {
    // When two records share a key, the later one takes the place of the earlier and alone
    // receives the learned stories.
    index[event_key(records[position])] = position;
  }
  if (!learned.is_object()) throw py_attribute_error(learned, "items");
  for (const auto& [key, stories] : learned.members()) {
    const auto found = index.find(key);
    if (found == index.end()) continue;
    DynValue& record = records[found->second];
    if (!record.is_object() || record.size() == 0) continue;
    DynValue& listed = json_setdefault_list(record, "story_ids");
    std::set<std::string> known;
    for (const DynValue& story : py_list(listed)) known.insert(py_str(story));
    if (!stories.truthy()) continue;
    for (const DynValue& story : py_list(stories)) {
      std::string text = py_str(story);
      if (known.contains(text)) continue;
      // The type is checked only when there is an id to add, so a record with nothing new passes
      // unchanged.
      if (!listed.is_array()) throw py_attribute_error(listed, "append");
      listed.as_array()->push_back(text);
      known.insert(std::move(text));
    }
  }
}

DynValue story_event_entry(const std::string& story, std::string_view name, DynArray options,
                           const EventTables& tables) {
  std::string shown(name);
  // The title in the tables replaces the given name unless it is empty.
  if (const auto titled = tables.story_names.find(story);
      titled != tables.story_names.end() && !titled->second.empty()) {
    shown = titled->second;
  }
  // Handles both a backslash followed by n, written out as two characters, and a real line break,
  // so the name fits on one line.
  shown = replace_all(replace_all(shown, "\\n", " "), "\n", " ");
  return DynObject{{"name", shown},
                   {"owner", owner_line(tables, story)},
                   {"sources", DynArray{}},
                   {"options", std::move(options)},
                   {"story_ids", DynArray{story}},
                   {"from_game", true}};
}

// Counts only ids stored as text; the steps that add events store them that way.
std::set<std::string> story_id_set(const DynArray& records) {
  std::set<std::string> stories;
  for (const DynValue& record : records) {
    for (const DynValue& story : record["story_ids"].items()) {
      if (story.is_string()) stories.insert(story.text());
    }
  }
  return stories;
}

EventCatalogue::EventCatalogue(const DynValue& event_options, CatalogueFiles files)
    : files_(std::move(files)),
      records_(event_options.is_array() ? event_options.items() : DynArray{}) {
  if (const auto learned = json_file_value(story_ids_file_path(files_.base_folder))) {
    // The temporary lock lasts until the merge call has returned. If the merge throws, the
    // catalogue is still constructed, with whatever ids were merged up to then.
    attempt([&] { merge_story_ids(*records_.lock(), *learned); });
  }
}

std::optional<DynValue> EventCatalogue::merge_once() {
  // The exchange lets exactly one call through. Any other call gets nothing at once, even while
  // the first is still working, and the flag stays set when the ingest fails.
  if (merged_.exchange(true)) return std::nullopt;
  auto records = records_.lock();
  IngestCounters counters;
  try {
    // The counters are passed by reference, so what was counted before an error still appears in
    // the result.
    unmapped_events_ingest(files_, *records, counters);
  } catch (const Error&) {
    // What could not be learned is left for the user to map by hand.
  }
  if (const auto tables = event_catalogue_tables(data::data_folder(files_.base_folder))) {
    // Linking comes first, so that a listed event which gains its story id here is not added again
    // as a new record by the two steps below.
    const size_t linked = link_listed_events(*records, *tables);
    add_option_text_events(*records, *tables);
    const size_t met = add_met_events(*records, files_, *tables);
    kLog.info(
        "[events] from the game: {} listed events linked to their story ids, {} events met in "
        "careers added",
        linked, met);
  }
  // Counted after every step, so it gives the records that still have no story id.
  size_t display_only = 0;
  for (const DynValue& record : *records) {
    if (!py_dict_get(record, "story_ids").truthy()) ++display_only;
  }
  return DynObject{{"added", counters.added},
                   {"ambiguous", counters.ambiguous},
                   {"unmatched", counters.unmatched},
                   {"display_only_remaining", display_only}};
}

// Builds a row for each record, in the same order, and adds outcome and observation fields only
// where a match is found.
DynArray event_config_rows(const DynArray& records, const DynObject& outcomes,
                           const DynValue& observations) {
  DynArray rows;
  for (const DynValue& record : records) {
    DynValue row = py_dict_from(record);
    const std::string story = row["story_id"].truthy() ? py_str(row["story_id"]) : std::string();
    const DynValue& named = row["name"].truthy() ? row["name"] : row["event_name"];
    // The name is copied as text before row.set changes the object that `named` refers to. A null
    // name stays apart from an empty one for the search of outcomes.
    const std::optional<std::string> name =
        named.is_null() ? std::nullopt : std::optional<std::string>(py_str(named));

    for (const DynValue* outcome : event_record_candidates(outcomes, story, name)) {
      // The first candidate that is not empty supplies the fields, and the rest are ignored.
      // Without a source of its own it is marked "builtin".
      if (outcome->size() == 0) continue;
      row.set("source", (*outcome)["source"].truthy() ? (*outcome)["source"] : DynValue("builtin"));
      row.set("confidence", (*outcome)["confidence"]);
      row.set("has_details", (*outcome)["details"].truthy());
      break;
    }
    // Without an observation the three fields are left out rather than set to zero.
    if (const DynValue& seen = py_dict_get(observations, observed_story(row, story, observations));
        seen.truthy()) {
      row.set("observations", py_int_or_zero(py_dict_get(seen, "count")));
      row.set("last_source", py_dict_get(seen, "source"));
      row.set("last_picked", py_dict_get(seen, "picked"));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// A missing, unreadable or differently typed file gives an empty object, so callers can go through
// its members without a check.
DynValue event_observations_read(const Path& runtime_folder) {
  auto seen = json_file_value(runtime_folder / data::file::kEventsSeen);
  if (!seen || !seen->is_object()) return DynObject{};
  return std::move(*seen);
}

}  // namespace velmor::career
