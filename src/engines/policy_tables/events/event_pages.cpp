/*
 * Joins event records, which carry only names, to the numeric story ids of the game database.
 * Titles are matched in normal form within one block of ids, and records are looked up by name key
 * in the card's page file and in the event maps of the context, with the page generally taking
 * precedence. Pages and title blocks are loaded on first use and kept in the context, so repeated
 * look-ups cost neither file reads nor queries. An absent page or title is an ordinary empty
 * result, while malformed page content raises a table failure and stops the caller.
 */
#include "engines/policy_tables/events/event_pages.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>

#include "core/error.h"
#include "core/files/files.h"
#include "core/json/strict_json.h"
#include "core/text/numbers.h"
#include "core/text/unicode.h"
#include "core/value/value.h"
#include "engines/policy_tables/data_file.h"
#include "engines/policy_tables/events/event_keys.h"
#include "engines/policy_tables/table_failure.h"

namespace velmor::engines {
namespace {

// Events of a few cards are filed under their Japanese titles while the database holds the
// English ones.
constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kEventTitleAliases{{
    {"ちゃっかりリサーチ♪", "Some Crafty Research ♪"},
    {"イベント企画のライトハロー", "Light Hello, the Event Planner"},
    {"お疲れ様です……！", "Another Day's Hard Work!"},
    {"想いの力、受け止めて……！", "Embrace Those Emotions!"},
    {"嵐の大洋で、まどろみ", "Repose in the Lunar Mare"},
    {"ティコの輝き", "Tycho's Radiance"},
    {"レゴリスで隠して", "Hidden Beneath the Regolith"},
    {"ホイヘンス山、越えし君", "Scaling Mons Huygens"},
    {"有明を共に歩む", "Dawn Under the Waning Moon"},
    {"満ちる時まで", "Until It Shines in Full"},
    {"ハローとの絆・きょうはぶれいこー", "Bonding with Light Hello: Letting Loose"},
}};

// Bookkeeping members of the character event data, not events.
bool is_meta_key(std::string_view key) { return key == "__special__" || key == "__meta__"; }

// When several rows share a title, the first in the block's order wins.
std::optional<i64> index_in_block(const EventTitleBlock& block, std::string_view normalised) {
  for (const EventTitleRow& row : *block) {
    if (row.title == normalised) return row.index;
  }
  return std::nullopt;
}

// Has three outcomes: no value when the file cannot be read, a null page when it has no events,
// and a thrown failure when its content is malformed. event_page_load folds the first two into
// one.
std::optional<EventPage> read_page(const Path& path) {
  std::string bytes;
  try {
    bytes = read_file_bytes(path);
  } catch (const Error&) {
    return std::nullopt;
  }
  Outcome<DynValue> parsed = strict_json_bytes_parse(bytes);
  if (!parsed) fail_table(fmt::format("{}: {}", path.string(), parsed.error()));
  if (!parsed->is_object()) fail_table(path.string() + ": not a dict");
  const DynValue& events = (*parsed)["events"];
  if (!events.truthy()) return EventPage{};
  if (!events.is_object()) fail_table(path.string() + ": events is not a dict");
  return std::make_shared<const DynValue>(events);
}

// The maps are keyed by the card id in decimal text. The result is a reference, so the map must
// stay alive and unchanged while it is used.
const DynValue& entry_of(const DynValue& map, i64 card) { return map[std::to_string(card)]; }

}  // namespace

std::optional<EventPage> event_page_load(EventsBuildContext& context, std::string_view kind,
                                         i64 id) {
  // The kind is part of the key, so a support card and a trainee card with the same number do not
  // share a page.
  const auto key = std::pair<std::string, i64>(kind, id);
  if (const auto cached = context.page_cache.find(key); cached != context.page_cache.end()) {
    return cached->second;
  }
  const Path path = context.events_folder / "event_pages" / fmt::format("{}_{}.json", kind, id);
  std::optional<EventPage> page = read_page(path);
  // Turns a null page into no value, so callers that hold a page may dereference it without a
  // further test.
  if (page && !*page) page.reset();
  // Misses are stored too, so an absent file is tried once. A malformed page throws earlier and is
  // never stored.
  context.page_cache.emplace(key, page);
  return page;
}

EventTitleBlock event_title_block(EventsBuildContext& context, i64 base) {
  if (const auto cached = context.title_blocks.find(base); cached != context.title_blocks.end()) {
    return cached->second;
  }
  // The upper bound is exclusive in the query below, so the first id of the next block stays out.
  const std::array<i64, 2> params{base, base + kStoryBlockSize};
  const auto rows = take(mdb_query_rows(
      *context.handle,
      "SELECT [index] AS idx, text FROM text_data WHERE category=181 AND [index]>=? AND "
      "[index]<?",
      params));
  auto block = std::make_shared<std::vector<EventTitleRow>>();
  block->reserve(rows.size());
  for (const SqlRow& row : rows) {
    // A null title is stored as an empty one. It can never match, because event_title_index turns
    // away empty titles before searching.
    const bool null_text = std::holds_alternative<std::monostate>(row.at(1));
    block->push_back({sql_value_to_i64(row.at(0)),
                      event_title_norm(null_text ? std::string() : sql_value_to_text(row.at(1)))});
  }
  EventTitleBlock shared = std::move(block);
  context.title_blocks.emplace(base, shared);
  return shared;
}

std::optional<i64> event_title_index(EventsBuildContext& context, std::string_view title,
                                     i64 base) {
  const std::string normalised = event_title_norm(title);
  if (normalised.empty()) return std::nullopt;
  const EventTitleBlock block = event_title_block(context, base);
  std::optional<i64> found = index_in_block(block, normalised);
  if (!found) {
    // Aliases are tried only after a direct match fails. Both sides are normalised: "ちゃっかりリサーチ♪"
    // loses its note sign, matches its alias, and the block is then searched for "some crafty
    // research". The walk runs backwards, so the later of two equal aliases would win, and it ends
    // at the first match even if the English title is not in the block.
    for (auto alias = kEventTitleAliases.rbegin(); alias != kEventTitleAliases.rend(); ++alias) {
      if (event_title_norm(alias->first) != normalised) continue;
      found = index_in_block(block, event_title_norm(alias->second));
      break;
    }
  }
  // An empty result does not compare equal to 0, so a plain miss falls through to the return
  // below.
  if (found == 0) return std::nullopt;
  return found;
}

i64 support_event_base(const EventsBuildContext& context, i64 card) {
  const auto type = context.card_types.find(card);
  // Card 30028 of another type gets 800000000 + 30028000 = 830028000; a type 2 card of character
  // 9001 gets 809001000. A type 2 card without a known character falls back to the bare base.
  if (type != context.card_types.end() && type->second == 2) {
    const auto chara = context.card_charas.find(card);
    return kSupportStoryBase +
           kStoryBlockSize * (chara == context.card_charas.end() ? 0 : chara->second);
  }
  return kSupportStoryBase + kStoryBlockSize * card;
}

DynValue support_event_map(EventsBuildContext& context, i64 card) {
  const DynValue& entry = entry_of(context.event_sets, card);
  // Works on a copy of the card's entry, so setting the page's events leaves the shared map
  // unchanged.
  DynObject events = entry.is_object() ? entry.members() : DynObject{};
  if (const auto page = event_page_load(context, "support", card)) {
    for (const DynEntry& member : (*page)->members()) {
      // An event with an empty key gets a made-up one from the current count, such as "__cache_3"
      // when three events are present, so it does not replace a record filed under the empty key.
      const std::string key =
          member.key.empty() ? fmt::format("__cache_{}", events.size()) : member.key;
      events.set(key, member.value);
    }
  }
  return events;
}

std::optional<DynValue> support_event_by_index(EventsBuildContext& context, i64 card, i64 index) {
  const DynValue events = support_event_map(context, card);
  const auto chara = context.card_charas.find(card);
  // Both possible blocks are tried whatever the card's type, the card's own first. Without a known
  // character the second is the bare support base.
  const i64 bases[] = {
      kSupportStoryBase + kStoryBlockSize * card,
      kSupportStoryBase +
          kStoryBlockSize * (chara == context.card_charas.end() ? 0 : chara->second)};
  for (const DynEntry& member : events.members()) {
    if (!member.value.is_object() || !member.value["name"].truthy()) continue;
    const std::string title = py_str(member.value["name"]);
    for (const i64 base : bases) {
      // A title without a match never equals the index, and since 0 counts as no match, asking for
      // index 0 finds nothing. Otherwise the first matching event in map order is returned.
      if (event_title_index(context, title, base) == index) return member.value;
    }
  }
  return std::nullopt;
}

std::optional<i64> typed_event_title_index(const DynValue& events, EventsBuildContext& context,
                                           i64 base, std::string_view code) {
  for (const DynValue& event : events.items()) {
    const std::string* type = event["event_type"].as_string();
    if (!event.is_object() || type == nullptr || *type != code) continue;
    // The first event of the code decides: if it has no name the search ends here, even when a
    // later event of the same code has one.
    if (!event["name"].truthy()) return std::nullopt;
    return event_title_index(context, py_str(event["name"]), base);
  }
  return std::nullopt;
}

// The pointers lead into the given events, which must outlive the result and stay unchanged.
std::vector<const DynValue*> condition_effects(const DynValue& events) {
  std::vector<const DynValue*> effects;
  for (const DynValue& event : events.items()) {
    for (const DynValue& effect : event["effects"].items()) {
      const std::string* type = effect["type"].as_string();
      if (type != nullptr && *type == "condition" && effect["condition_id"].truthy()) {
        effects.push_back(&effect);
      }
    }
  }
  return effects;
}

// Returns 0 for a missing or null id and for one whose text holds no integer, so a caller cannot
// tell these from an id of 0.
i64 effect_condition_id(const DynValue& effect) {
  const DynValue* id = effect.is_object() ? effect.find("condition_id") : nullptr;
  if (id == nullptr || id->is_null()) return 0;
  return first_int_in_text(py_str(*id)).value_or(0);
}

// Null means either that the value is not an object or that the key is absent; otherwise the
// pointer leads into the value.
const DynValue* json_get_if_object(const DynValue& value, std::string_view key) {
  return value.is_object() ? value.find(key) : nullptr;
}

std::unordered_set<std::string> trainee_event_names(EventsBuildContext& context, i64 card) {
  std::unordered_set<std::string> names;
  for (const DynEntry& member : entry_of(context.character_events, card).members()) {
    names.insert(member.key);
  }
  if (const auto page = event_page_load(context, "chara", card)) {
    for (const DynEntry& member : (*page)->members()) names.insert(member.key);
  }
  // Erased after both sources are merged, so the empty key and the bookkeeping members go
  // whichever source brought them.
  for (const char* dropped : {"", "__special__", "__meta__"}) names.erase(dropped);
  return names;
}

// Searches from the narrowest source to the widest: the card's page, the card's map entry, then
// every entity of the same character. Card 0 skips the first two.
std::optional<DynValue> trainee_event_lookup(EventsBuildContext& context, i64 story_id,
                                             std::string_view title, i64 card) {
  const std::string key = event_name_key(title);
  if (key.empty()) return std::nullopt;
  if (card != 0) {
    if (const auto page = event_page_load(context, "chara", card)) {
      const DynValue* found = (*page)->find(key);
      // On the page only null counts as absent, so an empty record there is still the answer. In
      // the map entry below, an empty record is passed over.
      if (found != nullptr && !found->is_null()) return *found;
    }
    const DynValue& entry = entry_of(context.character_events, card);
    const DynValue* found = entry.is_object() ? entry.find(key) : nullptr;
    if (found != nullptr && found->truthy()) return *found;
  }
  // The block number serves as the start of the entity key: a story id 1001524 above the base
  // gives "1001", which fits both "100101" and "100102". The first entity in map order that holds
  // the key decides.
  const std::string prefix =
      std::to_string(floor_div(story_id - kTraineeStoryBase, kStoryBlockSize));
  for (const DynEntry& member : context.character_events.members()) {
    if (!member.key.starts_with(prefix) || !member.value.is_object()) continue;
    const DynValue* found = member.value.find(key);
    if (found == nullptr) continue;
    // A null record under the key ends the search; later entities are not tried.
    if (found->is_null()) return std::nullopt;
    return *found;
  }
  return std::nullopt;
}

std::vector<std::pair<i64, DynValue>> secret_events_by_index(EventsBuildContext& context,
                                                             i64 card) {
  // Dropping the last two digits of the card id gives the block: card 100101 gives 1001, so the
  // block starts 1001000 above the trainee base.
  const i64 base = kTraineeStoryBase + kStoryBlockSize * floor_div(card, 100);
  // BETWEEN includes both ends, hence the 1 taken off to stay inside the block.
  const std::array<i64, 2> params{base, base + kStoryBlockSize - 1};
  const auto rows = take(mdb_query_rows(
      *context.handle,
      "SELECT \"index\" i, text FROM text_data WHERE category=181 AND \"index\" BETWEEN ? AND ?",
      params));
  std::unordered_map<std::string, i64> story_of_key;
  for (const SqlRow& row : rows) {
    if (std::holds_alternative<std::monostate>(row.at(1))) continue;
    const std::string text = sql_value_to_text(row.at(1));
    if (text.empty()) continue;
    // emplace keeps the first row of a key, so later titles with the same key do not change its
    // story id.
    story_of_key.emplace(event_name_key(text), sql_value_to_i64(row.at(0)));
  }
  const DynValue& entry = entry_of(context.character_events, card);
  DynObject merged = entry.is_object() ? entry.members() : DynObject{};
  if (const auto page = event_page_load(context, "chara", card)) {
    // The page's record replaces the map's record of the same key before the filter runs, so its
    // section and choices are the ones tested.
    for (const DynEntry& member : (*page)->members()) merged.set(member.key, member.value);
  }
  std::vector<std::pair<i64, DynValue>> secrets;
  for (const DynEntry& member : merged) {
    if (is_meta_key(member.key) || !member.value.is_object()) continue;
    const std::string* section = member.value["section"].as_string();
    if (section == nullptr || *section != "secret") continue;
    const DynValue& name = member.value["name"];
    const auto story = story_of_key.find(event_name_key(name.truthy() ? py_str(name) : ""));
    // A secret whose name matches no title is left out, as is one whose story id is 0.
    if (story == story_of_key.end() || story->second == 0) continue;
    if (!member.value["choices"].truthy()) continue;
    secrets.emplace_back(story->second, member.value);
  }
  // Two records can share a story id when their names give the same key; the stable sort keeps
  // these in merged order.
  std::stable_sort(secrets.begin(), secrets.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return secrets;
}

std::vector<i64> blank_event_text_indices(const MasterDbContext& handle, i64 base) {
  const std::array<i64, 2> params{base, base + kStoryBlockSize};
  // COALESCE makes a null title count as blank; without it the comparison would yield null and the
  // row would be missed.
  const auto rows = take(mdb_query_int_rows(
      handle,
      "SELECT [index] AS idx FROM text_data WHERE category=181 AND [index]>=? AND [index]<? AND "
      "TRIM(COALESCE(text,''))='' ORDER BY [index]",
      params));
  std::vector<i64> indices;
  indices.reserve(rows.size());
  for (const IntRow& row : rows) indices.push_back(row.at(0));
  return indices;
}

// Repeated ids are kept, one entry per effect. The pointers lead into the given choices, which
// must outlive the result.
std::vector<const DynValue*> effects_char_ids(const DynValue& choices) {
  std::vector<const DynValue*> ids;
  for (const DynValue& choice : choices.items()) {
    for (const DynValue& effect : choice["effects"].items()) {
      const DynValue* id = effect.is_object() ? effect.find("char_id") : nullptr;
      if (id != nullptr && id->truthy()) ids.push_back(id);
    }
  }
  return ids;
}

}  // namespace velmor::engines
