/*
 * Turns the events of support cards into rows of a shared list and records each row's number in
 * per-card pools. For each card, card_facts gathers type, character and reward scales;
 * match_story_events then pairs events with story ids, first by title and then by untitled slots,
 * and fills the chain and rand pools. Friend and group cards get their meet, rep and unlock rows
 * after that. Pools hold positions in the list, so rows must not be removed or reordered
 * afterwards. The effect lookups at the end supply the scales.
 */
#include "engines/policy_tables/events/support_card_events.h"

#include <fmt/core.h>

#include <algorithm>
#include <optional>
#include <tuple>
#include <unordered_set>

#include "core/text/numbers.h"
#include "core/value/value.h"
#include "engines/policy_tables/events/event_files.h"
#include "engines/policy_tables/events/event_keys.h"
#include "engines/policy_tables/events/event_pages.h"
#include "engines/policy_tables/table_failure.h"

namespace velmor::engines {
namespace {

// Support card effect types that scale a card's event rewards.
constexpr i64 kEventEnergyEffect = 25;
constexpr i64 kEventGainEffect = 26;
constexpr i64 kFriendCard = 2;
constexpr i64 kGroupCard = 3;

// Two pal cards whose unlock choice is not drawn at even odds.
constexpr i64 kEvenStartPal = 9006;
constexpr i64 kSureStartPal = 9001;

// Serves card ids and character ids alike; the block an id falls in later tells a chain story from
// a rand story.
i64 block_base(i64 id) { return kSupportStoryBase + kStoryBlockSize * id; }

// A chara of 0 means no known character, and the matching then leaves out the character's block.
struct CardFacts {
  i64 id = 0;
  i64 type = 0;  // 0 when master.mdb does not type it
  i64 chara = 0;
  double energy_scale = 1.0;
  double gain_scale = 1.0;
};

using StoryPairs = std::vector<std::pair<i64, DynValue>>;

// A card missing from the context's maps keeps type 0 and chara 0, so it is treated as neither
// friend nor group card.
CardFacts card_facts(const EventsBuildContext& context, i64 card) {
  CardFacts facts{.id = card};
  std::tie(facts.energy_scale, facts.gain_scale) = support_event_scales(*context.handle, card);
  if (const auto chara = context.card_charas.find(card); chara != context.card_charas.end()) {
    facts.chara = chara->second;
  }
  if (const auto type = context.card_types.find(card); type != context.card_types.end()) {
    facts.type = type->second;
  }
  return facts;
}

bool is_pal_card(const CardFacts& card) {
  return card.type == kFriendCard || card.type == kGroupCard;
}

// The first record of each normalised name.
DynArray distinct_events(EventsBuildContext& context, i64 card) {
  std::unordered_set<std::string> seen;
  DynArray events;
  const DynValue map = support_event_map(context, card);
  for (const DynEntry& member : map.members()) {
    const std::string* name = member.value["name"].as_string();
    if (!member.value.is_object() || name == nullptr) continue;
    std::string key = event_title_norm(*name);
    // A name that normalises to nothing is dropped before the set is touched, so it cannot stand
    // for other such names.
    if (key.empty() || !seen.insert(std::move(key)).second) continue;
    events.push_back(member.value);
  }
  return events;
}

// True only if the event's effects name characters and the member is not among them; an event
// naming nobody may belong to any member. Ids are compared as floating-point numbers, so 1001 and
// 1001.0 agree, while an id stored as text never matches.
bool names_other_member(const DynValue& event, i64 member) {
  const auto ids = effects_char_ids(event["choices"]);
  if (ids.empty()) return false;
  return std::none_of(ids.begin(), ids.end(), [&](const DynValue* id) {
    return id->is_number() || id->is_bool() ? py_float(*id) == static_cast<double>(member) : false;
  });
}

// The story ids that belong to a pal card's own stories, never to its chain or rand pools.
std::unordered_set<i64> pal_story_ids(EventsBuildContext& context, const CardFacts& card) {
  // Stays empty for other cards, whose matched stories are then all kept.
  std::unordered_set<i64> excluded;
  if (!is_pal_card(card)) return excluded;
  const auto exclude_block = [&](i64 base) {
    const EventTitleBlock block = event_title_block(context, base);
    for (const EventTitleRow& row : *block) excluded.insert(row.index);
  };
  exclude_block(support_event_base(context, card.id));
  if (card.type == kFriendCard) {
    // A friend card gives up the titled stories of its own block too, so a title match on one of
    // them adds nothing to the chain.
    exclude_block(block_base(card.id));
    return excluded;
  }
  // A group card's stories may also lie in the blocks of its members, so each named event of its
  // page is looked up in each member's block. Events that name only other characters are passed
  // over: one naming 1003 is not tried for member 1002.
  const std::array<i64, 1> params{card.id};
  const auto members = take(mdb_query_int_rows(
      *context.handle,
      "SELECT chara_id FROM support_card_group WHERE support_card_id=? ORDER BY id", params));
  const auto page = event_page_load(context, "support", card.id);
  if (!page) return excluded;
  for (const IntRow& row : members) {
    const i64 member = row.at(0);
    for (const DynEntry& entry : (*page)->members()) {
      const DynValue& event = entry.value;
      if (!event.is_object() || !event["name"].truthy()) continue;
      if (names_other_member(event, member)) continue;
      if (const auto story =
              event_title_index(context, py_str(event["name"]), block_base(member))) {
        excluded.insert(*story);
      }
    }
  }
  return excluded;
}

// Stable order of the "id" members of unmatched events: numbers by value, before anything else,
// which compares by its text form.
bool id_before(const DynValue& a, const DynValue& b) {
  // Ids 2, 10 and "1a" sort in that order, while comparing text alone would put 10 before 2.
  const bool a_number = a.is_number(), b_number = b.is_number();
  if (a_number && b_number) return *a.as_number() < *b.as_number();
  if (a_number != b_number) return a_number;
  return py_str(a) < py_str(b);
}

// Gives events without a title match the untitled story slots, purely by rank: events sorted by id
// meet the character's slots first, then the card's. With two character slots, one card slot and
// ids 5, 7 and 9, events 5 and 7 take the character's slots and 9 the card's.
void give_blank_slots(EventsBuildContext& context, const CardFacts& card, const DynArray& unmatched,
                      const std::unordered_set<i64>& excluded, StoryPairs& chain,
                      StoryPairs& rand) {
  std::vector<size_t> with_id;
  for (size_t at = 0; at < unmatched.size(); ++at) {
    const DynValue* id = unmatched[at].find("id");
    if (id != nullptr && !id->is_null()) with_id.push_back(at);
  }
  const i64 card_base = block_base(card.id);
  const auto card_slots = blank_event_text_indices(*context.handle, card_base);
  const auto chara_slots = card.chara != 0
                               ? blank_event_text_indices(*context.handle, block_base(card.chara))
                               : std::vector<i64>{};
  // Rank says something only if events and slots pair up one to one; with three slots and two
  // events nothing is assigned, since it is unclear which slot to leave empty.
  if (with_id.empty() || with_id.size() != card_slots.size() + chara_slots.size()) return;
  // Stable, so events with equal ids keep their order in the file.
  std::stable_sort(with_id.begin(), with_id.end(), [&](size_t a, size_t b) {
    return id_before(unmatched[a]["id"], unmatched[b]["id"]);
  });
  // Indexed by event and not by rank, so the loop below adds the pairs in the events' original
  // order.
  std::vector<std::optional<i64>> slot_of(unmatched.size());
  for (size_t rank = 0; rank < with_id.size(); ++rank) {
    slot_of[with_id[rank]] =
        rank < chara_slots.size() ? chara_slots[rank] : card_slots[rank - chara_slots.size()];
  }
  for (size_t at = 0; at < unmatched.size(); ++at) {
    const auto slot = slot_of[at];
    // A zero or excluded slot is dropped only here, after ranking; dropping it earlier would
    // change the counts and shift every later event to another slot.
    if (!slot || *slot == 0 || excluded.contains(*slot)) continue;
    // The slot's block decides the pool: the card's own block means chain, the character's means
    // rand.
    auto& pool =
        floor_div(*slot, kStoryBlockSize) == floor_div(card_base, kStoryBlockSize) ? chain : rand;
    pool.emplace_back(*slot, unmatched[at]);
  }
}

// Drops stories the context does not know and orders the rest by id. Two events on one story are
// both kept, in their earlier order.
void keep_known_stories(const EventsBuildContext& context, StoryPairs& pairs) {
  std::erase_if(pairs, [&](const auto& pair) { return !context.story_ids.contains(pair.first); });
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
}

EventRow card_row(const CardFacts& card, DynValue value, i64 family, i64 story) {
  return EventRow{.value = std::move(value),
                  .fam = family,
                  .sid = story,
                  .src = card.id,
                  .energy_scale = card.energy_scale,
                  .gain_scale = card.gain_scale,
                  .src_chara = card.chara,
                  .serve_ci = false,
                  .owner_kind = EventOwner::SupportCard};
}

// The number is taken before the push, so it is the new row's index. The events are moved out of
// the pairs, which must not be read for their values afterwards.
std::vector<i64> append_rows(EventRowList& rows, const CardFacts& card, StoryPairs& pairs,
                             i64 family) {
  std::vector<i64> numbers;
  for (auto& [story, event] : pairs) {
    numbers.push_back(static_cast<i64>(rows.size()));
    rows.push_back(card_row(card, std::move(event), family, story));
  }
  return numbers;
}

// The card's own block is tried before the character's, so a title found in both counts as chain.
void match_story_events(EventsBuildContext& context, const CardFacts& card, EventRowList& rows,
                        SupportEventPools& pools) {
  const DynArray events = distinct_events(context, card.id);
  const auto excluded = pal_story_ids(context, card);
  StoryPairs chain, rand;
  DynArray unmatched;
  for (const DynValue& event : events) {
    const std::string title = py_str(event["name"]);
    if (const auto story = event_title_index(context, title, block_base(card.id))) {
      // An excluded story still uses up its event: the event goes neither to the rand pool nor to
      // the untitled slots, where it would upset the count.
      if (!excluded.contains(*story)) chain.emplace_back(*story, event);
      continue;
    }
    if (card.chara != 0) {
      if (const auto story = event_title_index(context, title, block_base(card.chara))) {
        if (!excluded.contains(*story)) rand.emplace_back(*story, event);
        continue;
      }
    }
    unmatched.push_back(event);
  }
  // Runs before the filter, so that pairs made by slot are checked and sorted together with those
  // made by title.
  give_blank_slots(context, card, unmatched, excluded, chain, rand);
  keep_known_stories(context, chain);
  keep_known_stories(context, rand);
  // Written even when no row was added, so that each processed card has an entry in both pools.
  pools.chain[card.id] = append_rows(rows, card, chain, event_family::kChain);
  pools.rand[card.id] = append_rows(rows, card, rand, event_family::kRand);
}

std::optional<std::vector<double>> preset_odds(const EventsBuildContext& context,
                                               const CardFacts& card) {
  // Group cards are looked up by card id, friend cards by character id. For other cards the key
  // stays empty, and an empty optional equals neither constant.
  std::optional<i64> key;
  if (card.type == kGroupCard) key = card.id;
  if (card.type == kFriendCard && context.card_charas.contains(card.id)) key = card.chara;
  if (key == kEvenStartPal) return std::vector<double>{0.5, 0.0, 0.0};
  if (key == kSureStartPal) return std::vector<double>{1.0, 0.0};
  return std::nullopt;
}

// The unlock event's choices of even odds, or a card's preset.
std::array<double, 5> unlock_odds(const EventsBuildContext& context, const CardFacts& card,
                                  const DynValue& event) {
  std::vector<size_t> random_either;
  const DynArray& choices = event["choices"].items();
  for (size_t at = 0; at < choices.size(); ++at) {
    if (choices[at].is_object() && choices[at]["random_either"].truthy())
      random_either.push_back(at);
  }
  std::vector<double> weights;
  // A preset wins over whatever the event's choices say. Without one, an event with no random
  // choice puts all weight on the first.
  if (auto preset = preset_odds(context, card)) {
    weights = std::move(*preset);
  } else if (random_either.empty()) {
    weights = {1.0};
  } else {
    weights.assign(5, 0.0);
    for (const size_t at : random_either) {
      // Each random choice gets 0.5 at its own position: choices 0 and 2 give 0.5, 0, 0.5, 0, 0.
      // Positions past the fifth have no place in the result.
      if (at < 5) weights[at] = 0.5;
    }
  }
  std::array<double, 5> odds{};
  // Shorter weight lists are padded with zeros, so the preset 1.0, 0.0 becomes 1, 0, 0, 0, 0.
  for (size_t at = 0; at < odds.size() && at < weights.size(); ++at) odds[at] = weights[at];
  return odds;
}

// An event that is missing or empty is replaced by the default value, so a story with a title
// still gets its row.
DynValue pal_event(EventsBuildContext& context, i64 card, i64 story) {
  auto event = support_event_by_index(context, card, story);
  if (event && event->truthy()) return std::move(*event);
  return default_event_value();
}

bool block_has(const EventTitleBlock& block, i64 story) {
  return std::any_of(block->begin(), block->end(),
                     [&](const EventTitleRow& row) { return row.index == story; });
}

// A friend card's stories are offsets 2 (meet), 3 (rep) and 4 (unlock) of her character's block;
// a group card's 1, 3 and 2 of its own.
void add_pal_rows(EventsBuildContext& context, const CardFacts& card, EventRowList& rows,
                  SupportEventPools& pools) {
  const i64 base = support_event_base(context, card.id);
  const EventTitleBlock block = event_title_block(context, base);
  const bool friend_card = card.type == kFriendCard;
  // Meet and rep differ only in pool and offset, so they share a loop; unlock stands apart because
  // it also needs odds and has its own family.
  const std::pair<std::map<i64, i64>*, i64> stories[] = {{&pools.pal_meet, friend_card ? 2 : 1},
                                                         {&pools.pal_rep, 3}};
  for (const auto& [pool, offset] : stories) {
    const i64 story = base + offset;
    // A story without a title in the block gets neither a row nor a pool entry, so readers must
    // expect the card to be absent.
    if (story == 0 || !block_has(block, story)) continue;
    (*pool)[card.id] = static_cast<i64>(rows.size());
    rows.push_back(card_row(card, pal_event(context, card.id, story), event_family::kPal, story));
  }
  const i64 unlock = base + (friend_card ? 4 : 2);
  if (unlock == 0 || !block_has(block, unlock)) return;
  DynValue event = pal_event(context, card.id, unlock);
  // The odds are read from the event before it is moved into its row below. Odds and row number
  // are set together, which keeps the two maps on the same cards.
  pools.pal_odds[card.id] = unlock_odds(context, card, event);
  pools.pal_unlock[card.id] = static_cast<i64>(rows.size());
  rows.push_back(card_row(card, std::move(event), event_family::kPalUnlock, unlock));
}

}  // namespace

Outcome<SupportEventPools> support_card_events_build(EventsBuildContext& context,
                                                     EventRowList& rows,
                                                     std::span<const i64> card_list) {
  // Failures raised by the helpers come back as the outcome's failure; rows appended before one
  // stay in the caller's list.
  return table_outcome([&] {
    SupportEventPools pools;
    // Position 0 is a placeholder and is skipped. A card's story rows come before its pal rows,
    // and cards follow the order of the list.
    for (size_t position = 1; position < card_list.size(); ++position) {
      const CardFacts card = card_facts(context, card_list[position]);
      match_story_events(context, card, rows, pools);
      if (is_pal_card(card)) add_pal_rows(context, card, rows, pools);
    }
    return pools;
  });
}

// The rows must be the list the pools were built with, as the pools hold only positions in it.
// Cards without an entry add nothing, and pal rows are not included.
std::vector<i64> support_story_ids(const SupportEventPools& pools, const EventRowList& rows,
                                   std::span<const i64> card_list, size_t skip) {
  std::vector<i64> stories;
  for (size_t position = skip; position < card_list.size(); ++position) {
    for (const auto* pool : {&pools.chain, &pools.rand}) {
      const auto found = pool->find(card_list[position]);
      if (found == pool->end()) continue;
      for (const i64 row : found->second) stories.push_back(rows.at(static_cast<size_t>(row)).sid);
    }
  }
  return stories;
}

CardEffectKey support_card_effect_key(const MasterDbContext& handle, i64 card) {
  const std::array<i64, 1> params{card};
  const auto rows = take(mdb_query_rows(
      handle, "SELECT effect_table_id, rarity FROM support_card_data WHERE id=?", params));
  CardEffectKey key;
  if (!rows.empty()) {
    key.effect_table_id = sql_value_to_i64(rows.front().at(0));
    key.rarity = sql_value_to_i64(rows.front().at(1));
    // The level cap treats any rarity other than 1 or 2 as the highest, so a 0 left as it is would
    // read values up to level 50 instead of 40.
    if (key.rarity == 0) key.rarity = 1;
  }
  return key;
}

// An effect value of 20 gives a scale of 1.2; a card without the effect reads 0.0 and gets the
// neutral 1.0.
std::pair<double, double> support_event_scales(const MasterDbContext& handle, i64 card) {
  const CardEffectKey key = support_card_effect_key(handle, card);
  const double energy = take(
      support_effect_at_max_level(handle, key.effect_table_id, key.rarity, kEventEnergyEffect));
  const double gain =
      take(support_effect_at_max_level(handle, key.effect_table_id, key.rarity, kEventGainEffect));
  return {energy / 100 + 1.0, gain / 100 + 1.0};
}

// Returns a query failure instead of throwing it, unlike the lookups above, which unwrap it with
// take.
Outcome<double> support_effect_at_max_level(const MasterDbContext& handle, i64 effect_table_id,
                                            i64 rarity, i64 effect_type) {
  // The eleven level columns stand for levels 0, 5, ..., 50.
  constexpr i64 kLevelStep = 5;
  const i64 highest = rarity == 1 ? 40 : rarity == 2 ? 45 : 50;
  const std::array<i64, 2> params{effect_table_id, effect_type};
  auto rows = mdb_query_rows(
      handle,
      "SELECT init, limit_lv5, limit_lv10, limit_lv15, limit_lv20, limit_lv25, limit_lv30, "
      "limit_lv35, limit_lv40, limit_lv45, limit_lv50 FROM support_card_effect_table WHERE id=? "
      "AND type=?",
      params);
  if (!rows) return rows.failure();
  double value = 0.0;
  for (const SqlRow& row : *rows) {
    // Columns run from low to high level and each usable one overwrites the last, so the highest
    // allowed value remains, without interpolation. For rarity 1, column 8 (level 40) still counts
    // and column 9 (level 45) does not.
    for (size_t column = 0; column < row.size() && column < 11; ++column) {
      if (std::holds_alternative<std::monostate>(row[column])) continue;
      const i64 cell = sql_value_to_i64(row[column]);
      // A cell of -1, like a null one, holds no value and leaves the earlier one standing: 5, -1,
      // 10 and then only -1 gives 10.
      if (cell == -1 || static_cast<i64>(column) * kLevelStep > highest) continue;
      value = static_cast<double>(cell);
    }
  }
  return value;
}

}  // namespace velmor::engines
