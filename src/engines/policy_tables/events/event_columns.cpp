/*
 * Writes the event rows and the support cards to a section, one named column at a time. Values are
 * taken from the rows or looked up card by card in the order of the card list, then go out as flat
 * arrays with their shape. A failed lookup yields a fixed filler, so a column keeps its full
 * length. Both store functions read card_index_table, which turns a card id into a position in the
 * card list.
 */
#include "engines/policy_tables/events/event_columns.h"

#include <algorithm>

namespace velmor::engines {
namespace {

u64 count_of(size_t size) { return static_cast<u64>(size); }

// The callable may return anything that converts to i64. The bool columns pass through here as 0
// and 1.
template <class Field>
std::vector<i64> row_column(const EventRowList& rows, Field field) {
  std::vector<i64> column;
  column.reserve(rows.size());
  for (const EventRow& row : rows) column.push_back(field(row));
  return column;
}

template <class Value>
std::vector<i64> card_column(std::span<const i64> card_list, const std::map<i64, Value>& map,
                             i64 missing) {
  std::vector<i64> column;
  column.reserve(card_list.size());
  for (const i64 card : card_list) {
    const auto found = map.find(card);
    column.push_back(found == map.end() ? missing : static_cast<i64>(found->second));
  }
  return column;
}

void store_pool(SectionWriter& writer, std::string_view name, std::span<const i64> card_list,
                const std::map<i64, std::vector<i64>>& pool) {
  // The width starts at 1 so that an empty pool still gives each card a cell. It is taken over the
  // whole pool, so no list is longer and the rows stay aligned. Lists of 3 and 1 values give width
  // 3, and the second gets two cells of -1.
  size_t width = 1;
  for (const auto& [card, rows] : pool) width = std::max(width, rows.size());
  std::vector<std::vector<i64>> lists;
  lists.reserve(card_list.size());
  for (const i64 card : card_list) {
    const auto found = pool.find(card);
    lists.push_back(found == pool.end() ? std::vector<i64>{} : found->second);
  }
  section_put_i64(writer, name, {count_of(card_list.size()), count_of(width)},
                  padded_rows(lists, width, -1));
}

}  // namespace

void event_entry_arrays_store(SectionWriter& writer, const EventRowList& rows,
                              std::span<const i64> card_index_table,
                              const std::unordered_map<i64, i64>& support_story_slots) {
  const std::vector<u64> shape{count_of(rows.size())};
  section_put_i64(writer, "fam", shape, row_column(rows, [](const EventRow& r) { return r.fam; }));
  section_put_i64(writer, "sid", shape, row_column(rows, [](const EventRow& r) { return r.sid; }));
  section_put_i64(writer, "src", shape, row_column(rows, [](const EventRow& r) { return r.src; }));
  section_put_i64(writer, "owner_card", shape, row_column(rows, [&](const EventRow& r) -> i64 {
                    // The sign is tested first because the cast would turn a negative src into a
                    // huge index. Rows with another kind of owner get -1 even when their src would
                    // fit the table.
                    const bool in_table =
                        r.src >= 0 && static_cast<u64>(r.src) < card_index_table.size();
                    if (r.owner_kind != EventOwner::SupportCard || !in_table) return -1;
                    return card_index_table[static_cast<size_t>(r.src)];
                  }));
  section_put_bool(writer, "owner_tr", shape, row_column(rows, [](const EventRow& r) -> i64 {
                     return r.owner_kind == EventOwner::Trainee;
                   }));
  section_put_bool(writer, "serve_ci", shape,
                   row_column(rows, [](const EventRow& r) -> i64 { return r.serve_ci; }));
  section_put_i64(writer, "sup_slot", shape, row_column(rows, [&](const EventRow& r) -> i64 {
                    // Rows of other families get -1 even when their sid has a slot.
                    const bool pooled =
                        r.fam == event_family::kChain || r.fam == event_family::kRand;
                    if (support_story_slots.empty() || !pooled) return -1;
                    const auto slot = support_story_slots.find(r.sid);
                    return slot == support_story_slots.end() ? -1 : slot->second;
                  }));
}

void support_card_arrays_store(SectionWriter& writer, const EventsBuildContext& context,
                               std::span<const i64> card_list,
                               std::span<const i64> card_index_table,
                               const SupportEventPools& pools) {
  const u64 cards = count_of(card_list.size());
  section_put_i64(writer, "cards", {cards}, card_list);
  section_put_i64(writer, "card_index", {count_of(card_index_table.size())}, card_index_table);
  section_put_i64(writer, "card_chara", {cards}, card_column(card_list, context.card_charas, 0));
  std::vector<i64> kinds;
  for (const i64 card : card_list) {
    const auto type = context.card_types.find(card);
    // A card without a known type counts as kind 1.
    kinds.push_back(type == context.card_types.end() ? 1 : type->second);
  }
  section_put_i64(writer, "card_kind", {cards}, kinds);
  std::vector<i64> servable(card_list.size(), 0);
  for (const i64 page : context.support_page_cards) {
    if (page >= 0 && static_cast<u64>(page) < card_index_table.size()) {
      // The table entry read here must be a position in the card list, as it picks one flag per
      // card; at() throws for anything else.
      servable.at(static_cast<size_t>(card_index_table[static_cast<size_t>(page)])) = 1;
    }
  }
  section_put_bool(writer, "servable", {cards}, servable);
  store_pool(writer, "chain", card_list, pools.chain);
  store_pool(writer, "rand", card_list, pools.rand);
  section_put_i64(writer, "pal_meet", {cards}, card_column(card_list, pools.pal_meet, -1));
  section_put_i64(writer, "pal_rep", {cards}, card_column(card_list, pools.pal_rep, -1));
  section_put_i64(writer, "pal_unlock", {cards}, card_column(card_list, pools.pal_unlock, -1));
  std::vector<double> odds;
  odds.reserve(card_list.size() * 5);
  for (const i64 card : card_list) {
    const auto found = pools.pal_odds.find(card);
    // A card without odds still takes its five cells, as 0, so that the next card starts where the
    // {cards, 5} shape expects it.
    for (size_t at = 0; at < 5; ++at)
      odds.push_back(found == pools.pal_odds.end() ? 0.0 : found->second[at]);
  }
  section_put_f64(writer, "pal_odds", {cards, 5}, odds);
}

// A list longer than the width would push all later rows out of place, so a caller that needs a
// fixed shape must pass at least the longest length.
std::vector<i64> padded_rows(std::span<const std::vector<i64>> lists, size_t width, i64 fill) {
  std::vector<i64> flat;
  for (const auto& list : lists) {
    flat.insert(flat.end(), list.begin(), list.end());
    for (size_t at = list.size(); at < width; ++at) flat.push_back(fill);
  }
  return flat;
}

}  // namespace velmor::engines
