/*
 * Loads the event files and the master.mdb tables into one EventsBuildContext, then numbers the
 * support cards from it. events_build_context_open sets the handle and the events folder first,
 * because the readers find their sources through the context, and then runs the readers in turn,
 * with each one filling its own fields. One reader depends on another: read_event_pages checks
 * page ids against the card_charas that read_support_cards fills. A failure in a step drops the
 * half-filled context. events_card_list and events_card_index_table then turn card ids into list
 * positions and back.
 */
#include "engines/policy_tables/events/events_context.h"

#include <algorithm>

#include "core/text/numbers.h"
#include "engines/policy_tables/data_file.h"
#include "engines/policy_tables/events/event_files.h"
#include "engines/policy_tables/table_failure.h"

namespace velmor::engines {
namespace {

void merge_event_files(EventsBuildContext& context) {
  event_categories_merge(context.event_sets, context.events_folder / "jp_events.json");
  event_categories_merge(context.event_sets, context.events_folder / "events.json");
  event_categories_merge(context.character_events,
                         context.events_folder / "character_event_data.json");
  // Both maps end up as objects even when the files added nothing, so later lookups by key have an
  // object to work on.
  context.event_sets.ensure_object();
  context.character_events.ensure_object();
}

void read_special_meta(EventsBuildContext& context) {
  const DynValue data =
      folder_json_read(context.handle->server_dir, "data/events/character_event_data.json");
  if (!data.is_object()) fail_table("character_event_data.json: not a dict");
  DynObject& meta = context.special_meta.ensure_object();
  for (const DynEntry& member : data.members()) {
    if (!member.value.is_object()) continue;
    // A falsy special_event_meta is stored as an empty object, so the member still gets its key.
    const DynValue& special = member.value["special_event_meta"];
    meta.set(member.key, special.truthy() ? special : DynValue(DynObject{}));
  }
}

void read_support_cards(EventsBuildContext& context) {
  const auto rows = take(mdb_query_rows(
      *context.handle, "SELECT id, chara_id, support_card_type FROM support_card_data"));
  for (const SqlRow& row : rows) {
    const i64 id = sql_value_to_i64(row.at(0));
    const i64 type = sql_value_to_i64(row.at(2));
    context.card_charas.insert_or_assign(id, sql_value_to_i64(row.at(1)));
    context.card_types.insert_or_assign(id, type == 0 ? 1 : type);
  }
}

void read_event_pages(EventsBuildContext& context, const std::vector<std::string>& names) {
  context.chara_pages = chara_page_ids(names);
  for (const i64 id : support_page_ids(names)) {
    // Page ids that support_card_data does not list are dropped here.
    if (context.card_charas.contains(id)) context.support_page_cards.push_back(id);
  }
  std::sort(context.support_page_cards.begin(), context.support_page_cards.end());
}

void read_story_ids(EventsBuildContext& context) {
  for (const IntRow& row :
       take(mdb_query_int_rows(*context.handle, "SELECT story_id FROM single_mode_story_data"))) {
    context.story_ids.insert(row.at(0));
  }
}

void read_titles(EventsBuildContext& context) {
  for (const SqlRow& row : take(mdb_query_rows(
           *context.handle, "SELECT [index], text FROM text_data WHERE category=181"))) {
    // A null text is kept as an empty optional, so a title that is null stays distinct from an
    // index with no row.
    const bool null_text = std::holds_alternative<std::monostate>(row.at(1));
    context.titles.insert_or_assign(
        sql_value_to_i64(row.at(0)),
        null_text ? std::nullopt : std::optional<std::string>(sql_value_to_text(row.at(1))));
  }
}

// A gain_id spells the trainee (its hundred-thousands), then the lock event's number in her block
// (its hundreds, modulo 1000); number 0 is no event.
void read_race_locks(EventsBuildContext& context) {
  for (const IntRow& row : take(mdb_query_int_rows(
           *context.handle,
           "SELECT chara_id, turn, gain_id FROM single_mode_race_restrict_turn"))) {
    const i64 chara = row.at(0), turn = row.at(1), gain = row.at(2);
    // Worked example: chara 1001 with gain_id 100100300 passes this test (100100300 / 100000 =
    // 1001), gives number 1001003 mod 1000 = 3, and so story 500000000 + 1001000 + 3 = 501001003.
    if (floor_div(gain, 100'000) != chara) continue;
    const i64 number = floor_mod(floor_div(gain, 100), 1000);
    if (number == 0) continue;
    const i64 story = kTraineeStoryBase + 1000 * chara + number;
    auto same = std::find_if(
        context.race_locks.begin(), context.race_locks.end(),
        [&](const RaceLock& lock) { return lock.chara_id == chara && lock.turn == turn; });
    // One lock is kept per trainee and turn: a later row replaces the story but not the lock's
    // place in the list.
    if (same != context.race_locks.end()) {
      same->story_id = story;
    } else {
      context.race_locks.push_back({chara, turn, story});
    }
  }
}

}  // namespace

Outcome<EventsBuildContext> events_build_context_open(const MasterDbContext& handle) {
  return table_outcome([&] {
    EventsBuildContext context;
    // The context keeps only this pointer, so the handle must outlive it.
    context.handle = &handle;
    context.events_folder = handle.server_dir / "data" / "events";
    merge_event_files(context);
    read_special_meta(context);
    const auto page_names = take(folder_file_names(context.events_folder / "event_pages"));
    read_support_cards(context);
    read_event_pages(context, page_names);
    read_story_ids(context);
    read_titles(context);
    read_race_locks(context);
    return context;
  });
}

std::vector<i64> events_card_list(const EventsBuildContext& context) {
  std::vector<i64> cards{0};
  for (const auto& [id, chara] : context.card_charas) cards.push_back(id);
  return cards;
}

// For the list {0, 10, 12} the table has 13 entries, with 1 at position 10, 2 at position 12 and 0
// elsewhere, so 0 reads as "no such card". The list must not be empty, which the leading 0 from
// events_card_list ensures.
std::vector<i64> events_card_index_table(const std::vector<i64>& card_list) {
  const i64 largest = std::max<i64>(0, *std::max_element(card_list.begin(), card_list.end()));
  std::vector<i64> table(static_cast<size_t>(largest) + 1, 0);
  for (size_t position = 0; position < card_list.size(); ++position) {
    if (card_list[position] >= 0)
      table[static_cast<size_t>(card_list[position])] = static_cast<i64>(position);
  }
  return table;
}

}  // namespace velmor::engines
