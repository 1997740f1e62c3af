/*
 * Turns the loosely typed roster document into owned-card and veteran records, and picks the card
 * a member trains in. Reading is lenient: an entry without a usable id or card is left out and
 * other numbers fall back to 0, so one bad entry does not cost the rest of its list. With a game
 * list, its order and ids lead and the document's entries are joined to it by id; without one, the
 * document's own entries are read alone. Both paths merge through loop_member_from_entry, where
 * the tree fills the gaps.
 */
#include "roster/loop_planner/loop_members.h"

#include <algorithm>

#include "core/error.h"
#include "core/text/text.h"
#include "core/value/value.h"
#include "data/routes/career_route.h"

namespace velmor::roster {
namespace {

// A trained character lent by another player.
constexpr i64 kBorrowedUseType = 1;

// int(value or 0), or nothing when it does not convert.
std::optional<i64> int_of(const DynValue& value) {
  return attempt([&] { return py_int_or_zero(value); });
}

// For fields where an unreadable value may count as 0; the id checks then drop it with their "< 1"
// test.
i64 int_or_zero(const DynValue& value) { return int_of(value).value_or(0); }

bool is_own_entry(const DynValue& entry) {
  return entry.is_object() && !entry["_is_guest"].truthy();
}

bool has_record(const std::vector<LineageRecord>& records, i64 id) {
  return std::ranges::find(records, id, &LineageRecord::id) != records.end();
}

std::optional<AptitudeGrades> aptitudes_of(const DynValue& list) {
  // A list of another length gives no grades at all instead of a partial set, and fits_style then
  // lets the character through. A single unreadable grade becomes 0, which is below both style
  // thresholds.
  if (!list.is_array() || list.size() != kAptitudes) return std::nullopt;
  AptitudeGrades grades{};
  for (size_t index = 0; index < kAptitudes; ++index) grades[index] = int_or_zero(list[index]);
  return grades;
}

// The tree's data fills what the game's object does not say of a parent.
void complete_parent(std::optional<Forebear>& parent, const DynValue& tree,
                     std::string_view position) {
  const DynValue& node = tree[position];
  const i64 tree_card = node.is_object() ? int_or_zero(node["card_id"]) : 0;
  const bool tree_knows = tree_card >= 1;
  // The tree replaces the parent whole, so its character and its saddles come from the same
  // source. When the tree has no card either, an absent parent stays absent, and the return keeps
  // the last line from reading it.
  if (!parent || (parent->chara < 1 && tree_knows)) {
    if (tree_knows) {
      parent = Forebear{.saddles = tree_node_saddles(tree, position),
                        .chara = data::chara_id_of_card(tree_card)};
    }
    return;
  }
  if (parent->saddles.empty()) parent->saddles = tree_node_saddles(tree, position);
}

std::optional<LoopSpark> stat_spark(std::string_view name, i64 stars) {
  const std::string lower = ascii_lower(name);
  // Matched as lower-case prefixes, with three of them leading to one key: "Wisdom" with 3 stars
  // starts with "wis" and becomes "blue:wit" with 3 stars.
  constexpr std::pair<std::string_view, std::string_view> kStatWords[] = {
      {"speed", "speed"}, {"stamina", "stamina"}, {"power", "power"}, {"guts", "guts"},
      {"wit", "wit"},     {"wis", "wit"},         {"int", "wit"}};
  for (const auto& [prefix, word] : kStatWords) {
    if (lower.starts_with(prefix)) return LoopSpark{"blue:" + std::string(word), stars};
  }
  return std::nullopt;
}

}  // namespace

std::vector<VozRecord> voz_records_read(const DynValue& document) {
  std::vector<VozRecord> records;
  for (const DynValue& element : document["razo"].items()) {
    // An element that is not an object gets id 0, so the one test below rejects it together with
    // unreadable ids. Of several elements with the same id, the first is kept.
    const std::optional<i64> id = element.is_object() ? int_of(element["id"]) : 0;
    if (!id || *id < 1 || std::ranges::find(records, *id, &VozRecord::id) != records.end())
      continue;
    const std::string* name = element["name"].as_string();
    records.push_back({.aptitudes = aptitudes_of(element["aptitudes"]),
                       .name = name ? std::string(str_trim(*name)) : std::string(),
                       .id = *id,
                       .talent_level = int_or_zero(element["talent_level"])});
  }
  return records;
}

std::vector<LineageRecord> loop_members_read(const DynValue& parents,
                                             const DynArray* game_veterans) {
  std::vector<const DynValue*> own;
  for (const DynValue& entry : parents.items()) {
    // Guests are dropped before either path runs, so a guest's entry can never be joined to a game
    // veteran by its id.
    if (is_own_entry(entry)) own.push_back(&entry);
  }
  std::vector<LineageRecord> records;
  if (!game_veterans) {
    for (const DynValue* entry : own) {
      auto record = loop_member_from_entry(*entry, nullptr);
      if (record && !has_record(records, record->id)) records.push_back(std::move(*record));
    }
    return records;
  }
  for (const DynValue& veteran : *game_veterans) {
    const i64 id = int_or_zero(veteran["trained_chara_id"]);
    if (int_or_zero(veteran["use_type"]) == kBorrowedUseType || id < 1) continue;
    const auto card = int_of(veteran["card_id"]);
    if (!card || *card < 1 || has_record(records, id)) continue;
    const auto entry = std::ranges::find_if(own, [&](const DynValue* candidate) {
      return int_or_zero((*candidate)["instance_id"]) == id;
    });
    // A veteran the document does not list still gets in, from the game's object alone. One that
    // is listed but whose entry has no usable card is left out, since the merge then returns
    // nothing.
    if (entry == own.end()) {
      records.push_back(lineage_read(id, veteran));
    } else if (auto record = loop_member_from_entry(**entry, &veteran)) {
      records.push_back(std::move(*record));
    }
  }
  return records;
}

std::optional<LineageRecord> loop_member_from_entry(const DynValue& entry,
                                                    const DynValue* game_veteran) {
  if (!entry.is_object()) return std::nullopt;
  const i64 id = int_or_zero(entry["instance_id"]);
  const auto card = int_of(entry["card_id"]);
  if (!card || id < 1 || *card < 1) return std::nullopt;
  const DynValue& tree = entry["tree"];

  LineageRecord record;
  if (game_veteran && game_veteran->is_object()) {
    record = lineage_read(id, *game_veteran);
    // The game's races win; the tree's are taken only when the game's object gave none.
    if (record.saddles.empty()) record.saddles = tree_node_saddles(tree, "self");
  } else {
    record = {.saddles = tree_node_saddles(tree, "self"), .id = id};
  }
  // Set after both branches, so the document's card decides the character even when the game's
  // object was read. The sparks below likewise come from the tree in both cases.
  record.chara = data::chara_id_of_card(*card);
  complete_parent(record.parent_1, tree, "p1");
  complete_parent(record.parent_2, tree, "p2");
  record.sparks = tree_node_sparks(tree["self"]);
  record.parent_1_sparks = tree_node_sparks(tree["p1"]);
  record.parent_2_sparks = tree_node_sparks(tree["p2"]);
  return record;
}

std::vector<i64> tree_node_saddles(const DynValue& tree, std::string_view position) {
  std::vector<i64> saddles;
  if (!tree.is_object() || !tree[position].is_object()) return saddles;
  for (const DynValue& saddle : tree[position]["saddles"].items()) {
    const auto id = int_of(saddle);
    // Order and repeats are kept; only unreadable ids and ids below 1 are dropped.
    if (id && *id >= 1) saddles.push_back(*id);
  }
  return saddles;
}

std::vector<LoopSpark> tree_node_sparks(const DynValue& position) {
  std::vector<LoopSpark> sparks;
  for (const DynValue& entry : position["factors"].items()) {
    if (auto spark = spark_entry_read(entry)) sparks.push_back(std::move(*spark));
  }
  return sparks;
}

std::optional<LoopSpark> spark_entry_read(const DynValue& entry) {
  const std::string* category = entry["category"].as_string();
  const std::string* name = entry["name"].as_string();
  if (!category || !name) return std::nullopt;
  const std::string_view trimmed = str_trim(*name);
  // A blank name would otherwise produce the bare key "skill:", which names no skill.
  if (trimmed.empty()) return std::nullopt;
  const i64 stars = std::max<i64>(int_or_zero(entry["stars"]), 0);
  if (*category == "skill") return LoopSpark{"skill:" + std::string(trimmed), stars};
  if (*category == "stat") return stat_spark(trimmed, stars);
  return std::nullopt;
}

TraineeCard member_trainee_card(i64 chara, i64 pinned, i64 default_card,
                                const std::vector<VozRecord>& razo) {
  std::vector<const VozRecord*> cards;
  for (const VozRecord& record : razo) {
    if (data::chara_id_of_card(record.id) == chara) cards.push_back(&record);
  }
  const auto owned = [&](i64 card) {
    return std::ranges::any_of(cards, [&](const VozRecord* record) { return record->id == card; });
  };
  // The cards were already narrowed to this character, so a pin to another character's card, or to
  // one not owned, is passed over without an error.
  if (pinned >= 1 && owned(pinned)) return {true, pinned};
  if (data::chara_id_of_card(default_card) == chara && owned(default_card))
    return {true, default_card};
  // The pinned id is returned although nothing is owned, so callers have to test found before they
  // use card_id.
  if (cards.empty()) return {false, pinned};
  const auto best = std::ranges::min_element(cards, [](const VozRecord* a, const VozRecord* b) {
    // The smallest element is the highest talent level, then the lowest id. Cards 10, 20 and 30 at
    // levels 3, 5 and 5 give card 20.
    return a->talent_level != b->talent_level ? a->talent_level > b->talent_level : a->id < b->id;
  });
  return {true, (*best)->id};
}

std::optional<std::string> loop_members_check(u64 count, u64 size) {
  if (count < size) return std::string(kPickLoopMembers);
  return std::nullopt;
}

}  // namespace velmor::roster
