/*
 * Builds the "t.pal" tables for friend and group support cards: partners, story chains, special
 * stories, passions, hints and tips. pal_tables_build first gathers a PalCardRecord of story ids
 * per card, then turns the ids into row numbers through pal_event_row, which adds each card and
 * story pair to PalEventRows once. Parsing the effects has to wait until the last row is added,
 * because the event columns follow that list. At the end pal_columns_copy repeats some finished
 * "t.ev" arrays under "t.pal" names, so those must already be in the arrays.
 */
#include "engines/policy_tables/events/pal_tables.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <set>

#include "core/value/value.h"
#include "engines/policy_tables/events/event_files.h"
#include "engines/policy_tables/events/event_pages.h"
#include "engines/policy_tables/events/pal_hints.h"
#include "engines/policy_tables/events/support_card_events.h"
#include "engines/policy_tables/events/tip_draws.h"
#include "engines/policy_tables/table_failure.h"

namespace velmor::engines {
namespace {

// The fixed partner dimension of part, clen and crow; pal_tables_build refuses a card with more.
constexpr size_t kMaxPartners = 6;
constexpr i64 kFriendCard = 2;
constexpr i64 kGroupCard = 3;
// The two passion conditions, and the two cards that grant one without an event saying so.
constexpr std::array<i64, 2> kPassions{100, 101};
constexpr std::array<std::pair<i64, i64>, 2> kPassionCards{{{30067, 101}, {30081, 100}}};

// Holds story ids, not row numbers; an empty optional later becomes row -1. partners and chains
// run in parallel, so chains needs an entry for each partner, even an empty one. fin and pend are
// set for group cards only, ff and fs for friend cards only.
struct PalCardRecord {
  i64 card = 0;
  std::optional<i64> ny, fin, pend, ff, fs;
  std::vector<i64> partners;
  std::vector<std::vector<i64>> chains;
  i64 kind = 0;
  i64 passion = 0;
};

// Returns 0 for a card that is not listed, which the rest of the code reads as no passion.
i64 table_passion(i64 card) {
  for (const auto& [owner, passion] : kPassionCards) {
    if (owner == card) return passion;
  }
  return 0;
}

// Gives the titled stories of a block as offsets from its base: with base 830010000, a title at
// 830010005 gives 5. The set keeps them ascending, which the chain fallback and the finale search
// rely on.
std::set<i64> block_numbers(EventsBuildContext& context, i64 base) {
  std::set<i64> numbers;
  const EventTitleBlock block = event_title_block(context, base);
  for (const EventTitleRow& row : *block) numbers.insert(row.index - base);
  return numbers;
}

std::vector<i64> first_column(const std::vector<IntRow>& rows) {
  std::vector<i64> values;
  for (const IntRow& row : rows) values.push_back(row.at(0));
  return values;
}

void friend_card(EventsBuildContext& context, PalCardRecord& record, i64 base,
                 const std::set<i64>& numbers) {
  const auto found = context.card_charas.find(record.card);
  const i64 chara = found == context.card_charas.end() ? 0 : found->second;
  record.partners = {chara};
  // The query compares story_id / 1000, so the block bases are written without their last three
  // digits: character 9001 gives 809001, which matches stories 809001000 to 809001999. The second
  // block is the card's own, built the same way from its id.
  const std::array<i64, 3> params{chara, chara + 800000, record.card + 800000};
  std::vector<i64> chain = first_column(take(mdb_query_int_rows(
      *context.handle,
      "SELECT DISTINCT story_id FROM single_mode_story_data WHERE support_chara_id=? AND "
      "show_progress_2>0 AND (story_id/1000=? OR story_id/1000=?) ORDER BY show_progress_1, "
      "story_id",
      params)));
  // When the query finds no chain, the titled stories numbered 5 to 10 of the block are used, in
  // ascending order.
  if (chain.empty()) {
    for (const i64 number : numbers) {
      if (number >= 5 && number <= 10) chain.push_back(base + number);
    }
  }
  // A friend card has one partner, its own character, and so exactly one chain.
  record.chains = {std::move(chain)};
  record.passion = table_passion(record.card);
}

// True when an effect in the event's choices names the character. Ids are compared as floating
// point numbers, so 1001 and 1001.0 both match, while an id written as text does not.
bool names_member(const DynValue& event, i64 member) {
  for (const DynValue* id : effects_char_ids(event["choices"])) {
    if ((id->is_number() || id->is_bool()) && py_float(*id) == static_cast<double>(member)) {
      return true;
    }
  }
  return false;
}

void group_card(EventsBuildContext& context, PalCardRecord& record, i64 base,
                const std::set<i64>& numbers, const DynArray& events) {
  const std::array<i64, 1> params{record.card};
  // Sorting by id fixes each partner's position k, and k in turn selects the partner's first story
  // below.
  record.partners = first_column(take(mdb_query_int_rows(
      *context.handle,
      "SELECT chara_id FROM support_card_group WHERE support_card_id=? ORDER BY id", params)));
  for (size_t k = 0; k < record.partners.size(); ++k) {
    const i64 member = record.partners[k];
    // The set removes stories found through more than one event and puts them in ascending order.
    std::set<i64> stories;
    for (const DynValue& event : events) {
      if (!event.is_object() || !event["name"].truthy() || !names_member(event, member)) continue;
      // The event comes from the card's page, but its name is looked up among the titles of the
      // member's own block.
      if (const auto story = event_title_index(context, py_str(event["name"]),
                                               kSupportStoryBase + 1000 * member)) {
        stories.insert(*story);
      }
    }
    std::vector<i64>& chain = record.chains.emplace_back();
    // Partner k starts with story number 5 + k of the card's block if it has a title, so the third
    // partner (k = 2) starts with base + 7. The stories from the member's block follow.
    if (numbers.contains(5 + static_cast<i64>(k))) chain.push_back(base + 5 + static_cast<i64>(k));
    chain.insert(chain.end(), stories.begin(), stories.end());
  }
  // The finale is the lowest titled number from 20 to 39: numbers {2, 4, 21, 45} give 21, and {2,
  // 4, 45} give none.
  const auto finale = numbers.lower_bound(20);
  if (finale != numbers.end() && *finale <= 39) record.fin = base + *finale;
  // The fixed table supplies the starting value; a condition found in story 2 replaces it below,
  // and each early return keeps it.
  record.passion = table_passion(record.card);
  if (!numbers.contains(2)) return;
  const auto second = support_event_by_index(context, record.card, base + 2);
  if (!second) return;
  const DynValue* choices = json_get_if_object(*second, "choices");
  const DynValue& listed = choices != nullptr && choices->is_array() ? *choices : DynValue::null();
  const auto conditions = condition_effects(listed);
  // Only the first condition counts. Its id is not checked here; check_passions rejects an
  // unexpected one once the records are complete.
  if (!conditions.empty()) record.passion = effect_condition_id(*conditions.front());
}

// Collects the story ids of one card. The caller passes only friend and group cards, so whatever
// is not a friend card is handled as a group card.
PalCardRecord pal_record(EventsBuildContext& context, i64 card, i64 kind) {
  PalCardRecord record{.card = card, .kind = kind};
  const i64 base = support_event_base(context, card);
  const std::set<i64> numbers = block_numbers(context, base);
  // Stays empty when the card has no page; stories found by number or by query are still filled
  // in.
  DynArray events;
  if (const auto page = event_page_load(context, "support", card)) {
    for (const DynEntry& member : (*page)->members()) events.push_back(member.value);
  }
  if (kind == kFriendCard) {
    friend_card(context, record, base, numbers);
  } else {
    group_card(context, record, base, numbers, events);
  }
  const DynValue listed = events;
  record.ny = typed_event_title_index(listed, context, base, "ny");
  if (kind == kGroupCard) {
    // A group card's pending story is number 4 of its block, kept only if it has a title.
    if (numbers.contains(4)) record.pend = base + 4;
  } else {
    record.ff = typed_event_title_index(listed, context, base, "ff");
    record.fs = typed_event_title_index(listed, context, base, "fs");
  }
  return record;
}

// Flat arrays with one row per position in the card list. Story j of partner k in row r is at (r *
// 6 + k) * width + j, so with width 4, row 2, partner 1 and story 3 it is cell 55. Row numbers
// start at -1 because 0 is a real event row; cards that are neither friend nor group cards keep
// these starting values.
struct CardArrays {
  explicit CardArrays(size_t cards, size_t chain_width)
      : width(chain_width),
        kind(cards, 0),
        npart(cards, 0),
        part(cards * kMaxPartners, 0),
        clen(cards * kMaxPartners, 0),
        crow(cards * kMaxPartners * chain_width, -1),
        ny_row(cards, -1),
        fin_row(cards, -1),
        end_row(cards * 2, -1),
        passion(cards, 0) {}

  size_t width;
  std::vector<i64> kind, npart, part, clen, crow, ny_row, fin_row, end_row, passion;
  // These two have one entry per passion, in the order of kPassions, and not one per card.
  std::vector<i64> pend_row{-1, -1}, pend_card{0, 0};
};

// Writes one record into row r, adding event rows as it meets new stories. It relies on the
// earlier checks: more than six partners or a chain longer than width would run into the
// neighbouring cells.
void fill_card_row(EventsBuildContext& context, PalEventRows& rows, CardArrays& arrays,
                   const PalCardRecord& record, size_t r) {
  arrays.kind[r] = record.kind;
  arrays.npart[r] = static_cast<i64>(record.partners.size());
  arrays.passion[r] = record.passion;
  for (size_t k = 0; k < record.partners.size(); ++k) {
    arrays.part[r * kMaxPartners + k] = record.partners[k];
    arrays.clen[r * kMaxPartners + k] = static_cast<i64>(record.chains[k].size());
    for (size_t j = 0; j < record.chains[k].size(); ++j) {
      arrays.crow[(r * kMaxPartners + k) * arrays.width + j] =
          pal_event_row(context, rows, record.card, record.chains[k][j]);
    }
  }
  arrays.ny_row[r] = pal_event_row(context, rows, record.card, record.ny);
  arrays.fin_row[r] = pal_event_row(context, rows, record.card, record.fin);
  // The pair holds the ff story first and the fs story second.
  arrays.end_row[r * 2] = pal_event_row(context, rows, record.card, record.ff);
  arrays.end_row[r * 2 + 1] = pal_event_row(context, rows, record.card, record.fs);
}

// The passions found across the cards must be exactly those of kPassions. The set yields them
// ascending, so kPassions must stay ascending too or the comparison fails for a correct set.
void check_passions(const std::vector<PalCardRecord>& records) {
  std::set<i64> passions;
  for (const PalCardRecord& record : records) {
    if (record.passion != 0) passions.insert(record.passion);
  }
  if (std::vector<i64>(passions.begin(), passions.end()) ==
      std::vector<i64>(kPassions.begin(), kPassions.end())) {
    return;
  }
  fail_table("pal: passion conditions " +
             py_int_list_repr(std::vector<i64>(passions.begin(), passions.end())));
}

// The story of each passion belongs to the first of the two passion cards that grants it.
void fill_pends(EventsBuildContext& context, PalEventRows& rows, CardArrays& arrays,
                const std::vector<PalCardRecord>& records, std::span<const i64> card_index_table) {
  for (size_t i = 0; i < kPassions.size(); ++i) {
    for (const auto& [owner, ignored] : kPassionCards) {
      // Matches on the record's final passion, so a card whose own story 2 gave another condition
      // is found under that one and not under its kPassionCards entry.
      const auto record = std::find_if(records.begin(), records.end(), [&](const PalCardRecord& r) {
        return r.card == owner && r.passion == kPassions[i];
      });
      if (record == records.end()) continue;
      // This can add a row, since the pending story is not among those fill_card_row writes by
      // name. A record without one gives -1.
      arrays.pend_row[i] = pal_event_row(context, rows, owner, record->pend);
      arrays.pend_card[i] = owner >= 0 && static_cast<size_t>(owner) < card_index_table.size()
                                ? card_index_table[static_cast<size_t>(owner)]
                                : 0;
      break;
    }
  }
}

// Returns by value, so the array stays available under its old name as well.
PackArray copy_of(const PackArrays& arrays, const std::string& name) {
  const auto found = arrays.find(name);
  if (found == arrays.end()) fail_table("pal: no " + name);
  return found->second;
}

}  // namespace

// Finds or adds the row of a story for a card. The key includes the card because energy and gain
// scales are the card's own, so one story used by two cards takes two rows. Rows are only
// appended, which keeps numbers already handed out valid.
i64 pal_event_row(EventsBuildContext& context, PalEventRows& rows, i64 card,
                  std::optional<i64> story) {
  // No story and story 0 both give -1, and neither adds a row.
  if (!story || *story == 0) return -1;
  if (const auto known = rows.index.find({card, *story}); known != rows.index.end()) {
    return known->second;
  }
  // The scales are looked up once per card and kept for its other stories.
  auto scale = rows.scales.find(card);
  if (scale == rows.scales.end()) {
    scale = rows.scales.emplace(card, support_event_scales(*context.handle, card)).first;
  }
  auto event = support_event_by_index(context, card, *story);
  const auto chara = context.card_charas.find(card);
  const i64 row = static_cast<i64>(rows.rows.size());
  // A story without a usable event still gets a row, with the default event, so its number can be
  // stored like the others.
  rows.rows.push_back(
      EventRow{.value = event && event->truthy() ? std::move(*event) : default_event_value(),
               .fam = event_family::kPal,
               .sid = *story,
               .src = card,
               .energy_scale = scale->second.first,
               .gain_scale = scale->second.second,
               .src_chara = chara == context.card_charas.end() ? 0 : chara->second,
               .owner_kind = EventOwner::SupportCard});
  rows.index.emplace(std::pair{card, *story}, row);
  return row;
}

// Writes one column entry per parsed event. owner_rows and sids must follow the order of the
// parsed rows and have the same length as n_choice, since their stored shape is taken from it.
void pal_event_columns_write(PackArrays& arrays, const EventChoiceTables& tables,
                             const std::vector<HintOrRow>& hint_rows,
                             std::span<const i64> owner_rows, std::span<const i64> sids) {
  SectionWriter writer{arrays, "t.pal.ev"};
  const u64 events = tables.n_choice.size();
  event_outcome_arrays_store(writer, tables);
  hint_rows_store(writer, hint_rows);
  section_put_i64(writer, "owner_card", {events}, owner_rows);
  // Pal events belong to support cards, so both flag columns are written as false throughout.
  const std::vector<i64> none(events, 0);
  section_put_bool(writer, "owner_tr", {events}, none);
  section_put_bool(writer, "serve_ci", {events}, none);
  section_put_i64(writer, "sid", {events}, sids);
}

// Derives has_ny from the trainees' story rows and copies shared columns from "t.ev". A missing
// source array ends it with a failure.
Outcome<Done> pal_columns_copy(PackArrays& arrays) {
  return table_outcome([&] {
    const auto story = arrays.find("t.ev.tr_story");
    if (story == arrays.end()) fail_table("pal: no t.ev.tr_story");
    const auto flags = refpack_array_ints(story->second);
    const std::vector<u64>& shape = story->second.shape;
    const u64 trainees = shape.empty() ? 0 : shape[0];
    // A one-dimensional array is read as one value per trainee.
    const u64 width = shape.size() < 2 ? 1 : shape[1];
    std::string has_ny;
    for (u64 t = 0; t < trainees; ++t) {
      // Tests the first column of each trainee's row: with shape {3, 4} it reads cells 0, 4 and 8.
      // If the array does not read as integers or is too short, the flag is false.
      const bool set = flags && t * width < flags->size() && (*flags)[t * width] != 0;
      has_ny.push_back(set ? 1 : 0);
    }
    pack_array_insert(arrays, "t.pal.has_ny", pack_array_from_bools({trainees}, std::move(has_ny)));
    // The target may differ from the source: owner_card becomes ev_owner, while fam and pal_meet
    // keep their names.
    for (const auto& [source, target] :
         {std::pair<std::string_view, std::string_view>{"fam", "fam"},
          {"pal_meet", "pal_meet"},
          {"owner_card", "ev_owner"}}) {
      pack_array_insert(arrays, fmt::format("t.pal.{}", target),
                        copy_of(arrays, fmt::format("t.ev.{}", source)));
    }
    // Each of these goes in twice, once for the card tables and once for the event columns, so
    // both groups can be read without "t.ev".
    for (const char* name : {"tr_index", "tr_unique", "card_index", "card_chara", "month"}) {
      pack_array_insert(arrays, fmt::format("t.pal.{}", name),
                        copy_of(arrays, fmt::format("t.ev.{}", name)));
      pack_array_insert(arrays, fmt::format("t.pal.ev.{}", name),
                        copy_of(arrays, fmt::format("t.ev.{}", name)));
    }
    return Done{};
  });
}

Outcome<Done> pal_tables_build(EventsBuildContext& context, const SkillsSection& skills,
                               std::span<const i64> card_list,
                               std::span<const i64> card_index_table, PackArrays& arrays) {
  auto built = table_outcome([&] {
    std::vector<PalCardRecord> records;
    // Starts at 1 because position 0 is the placeholder, not a card.
    for (size_t position = 1; position < card_list.size(); ++position) {
      const auto type = context.card_types.find(card_list[position]);
      if (type == context.card_types.end()) continue;
      if (type->second == kFriendCard || type->second == kGroupCard) {
        records.push_back(pal_record(context, card_list[position], type->second));
      }
    }
    size_t chain_width = 0;
    for (const PalCardRecord& record : records) {
      // Checked before the arrays are made, because their partner dimension is fixed while the
      // chain width grows to fit.
      if (record.partners.size() > kMaxPartners) fail_table("pal: more than M partners");
      for (const auto& chain : record.chains) chain_width = std::max(chain_width, chain.size());
    }
    CardArrays pal(card_list.size(), chain_width);
    PalEventRows rows;
    for (const PalCardRecord& record : records) {
      const i64 card = record.card;
      // A card's row is its position in the card list; an id beyond the index table would fall
      // back to the placeholder's row 0.
      const size_t r = card >= 0 && static_cast<size_t>(card) < card_index_table.size()
                           ? static_cast<size_t>(card_index_table[static_cast<size_t>(card)])
                           : 0;
      fill_card_row(context, rows, pal, record, r);
    }
    check_passions(records);
    // The last step that can add event rows, so it has to come before the parsing below.
    fill_pends(context, rows, pal, records, card_index_table);
    const PalHintTable hints = pal_hint_table_build(context, skills, card_list);
    const TipTable tips = tip_table_build(*context.handle);
    // A fresh parse context keeps the pal events' hint rows apart from those of "t.ev".
    EffectParseContext parse{.skills = &skills, .handle = context.handle};
    const EventChoiceTables tables = take(parse_event_effects(rows.rows, parse, -1));

    SectionWriter writer{arrays, "t.pal"};
    const u64 cards = card_list.size();
    const u64 groups = hints.group_slots;
    section_put_i64(writer, "kind", {cards}, pal.kind);
    section_put_i64(writer, "npart", {cards}, pal.npart);
    section_put_i64(writer, "part", {cards, kMaxPartners}, pal.part);
    section_put_i64(writer, "clen", {cards, kMaxPartners}, pal.clen);
    section_put_i64(writer, "crow", {cards, kMaxPartners, chain_width}, pal.crow);
    section_put_i64(writer, "ny_row", {cards}, pal.ny_row);
    section_put_i64(writer, "fin_row", {cards}, pal.fin_row);
    section_put_i64(writer, "end_row", {cards, 2}, pal.end_row);
    section_put_i64(writer, "passion", {cards}, pal.passion);
    section_put_i64(writer, "pend_row", {2}, pal.pend_row);
    section_put_i64(writer, "pend_card", {2}, pal.pend_card);
    section_put_f64(writer, "chance", {cards}, hints.chance);
    section_put_i64(writer, "level", {cards}, hints.level);
    section_put_i64(writer, "stat", {cards}, hints.stat);
    section_put_i64(writer, "gkind", {cards, groups}, hints.gkind);
    section_put_i64(writer, "ghint", {cards, groups}, hints.ghint);
    section_put_i64(writer, "gskill", {cards, groups}, hints.gskill);
    section_put_i64(writer, "ggain", {cards, groups, 6}, hints.ggain);
    section_put_i64(writer, "fallback", {cards, 6}, hints.fallback);
    section_put_i64(writer, "tip_index", {tips.index.size()}, tips.index);
    // Each tip table is 80 by 6, or 480 draws, so 960 draws give a first dimension of 2.
    section_put_f64(writer, "tip_u", {tips.index.empty() ? 0 : tips.draws.size() / 480, 80, 6},
                    tips.draws);
    std::vector<i64> owners, sids;
    // Owners and story ids are taken in row order, so they line up with the parsed columns. An
    // owner is stored as a card list position, not as a card id.
    for (const EventRow& row : rows.rows) {
      owners.push_back(row.src >= 0 && static_cast<size_t>(row.src) < card_index_table.size()
                           ? card_index_table[static_cast<size_t>(row.src)]
                           : 0);
      sids.push_back(row.sid);
    }
    pal_event_columns_write(arrays, tables, parse.hint_rows, owners, sids);
    return Done{};
  });
  // On failure the copying is skipped and the first error text is returned.
  if (!built) return built;
  return pal_columns_copy(arrays);
}

}  // namespace velmor::engines
