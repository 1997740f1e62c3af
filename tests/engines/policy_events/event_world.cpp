/*
 * Prepares a temporary folder with a small database and the event files, then opens the table
 * build's context on it. The constructor lays down the smallest content that opens, tests replace
 * files through events_file, and opening reads the result. The database handle is stored in the
 * world before the context is made from it, so it does not end with the call.
 */
#include "event_world.h"

#include <stdexcept>

#include "data/support/master_fixture.h"

namespace velmor::engines {

EventWorld::EventWorld(const EventWorldSql& sql) {
  // The default row has one zero for each of the 13 columns: id, type, init and ten level limits.
  std::string effects =
      sql.effects.empty() ? "(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)" : sql.effects;
  // The statements run in the order they are joined. The three extra story columns are added after
  // the story rows, which therefore supply just a story_id and read 0 there; extra_sql comes last
  // and can set them.
  data::make_database(
      folder_ / "master.mdb",
      data::table_sql("support_card_data(id, chara_id, support_card_type, effect_table_id, rarity)",
                      sql.support_cards) +
          data::table_sql("support_card_effect_table(id, type, init, limit_lv5, limit_lv10, "
                          "limit_lv15, limit_lv20, limit_lv25, limit_lv30, limit_lv35, "
                          "limit_lv40, limit_lv45, limit_lv50)",
                          effects) +
          data::table_sql("support_card_group(id, support_card_id, chara_id)", sql.groups) +
          data::table_sql("single_mode_story_data(story_id)", sql.stories) +
          data::texts_sql(sql.texts) +
          data::table_sql("single_mode_race_restrict_turn(chara_id, turn, gain_id)",
                          sql.race_locks) +
          data::table_sql("skill_data(id, group_id, rarity)", sql.skills) +
          data::table_sql("card_rarity_data(card_id, rarity, skill_set)", sql.card_rarities) +
          data::table_sql("skill_set(id, skill_id1, skill_level1)", sql.skill_sets) +
          data::table_sql("single_mode_hint_gain(id, support_card_id, hint_group, "
                          "hint_gain_type, hint_value_1, hint_value_2)",
                          sql.hint_gains) +
          data::table_sql("card_data(id)", sql.trainee_cards) +
          "ALTER TABLE single_mode_story_data ADD COLUMN support_chara_id DEFAULT 0;"
          "ALTER TABLE single_mode_story_data ADD COLUMN show_progress_1 DEFAULT 0;"
          "ALTER TABLE single_mode_story_data ADD COLUMN show_progress_2 DEFAULT 0;" +
          sql.extra_sql);
  // An empty object is the least the character file may hold, and the .keep file exists to create
  // the pages folder, without which opening fails.
  events_file("character_event_data.json", "{}");
  events_file("event_pages/.keep", "");
}

void EventWorld::events_file(const std::string& relative, const std::string& json) const {
  folder_.write("data/events/" + relative, json);
}

// Both steps report problems through the returned Outcome, so tests of refused input call this and
// read the error.
Outcome<EventsBuildContext> EventWorld::try_open() {
  auto handle = master_mdb_open(folder_ / "master.mdb", folder_.path(), folder_.path());
  if (!handle) return handle.failure();
  handle_.emplace(std::move(*handle));
  return events_build_context_open(*handle_);
}

// The reference points into this world and stays valid until the next open() or the end of the
// world.
EventsBuildContext& EventWorld::open() {
  auto context = try_open();
  if (!context) throw std::runtime_error(context.error());
  context_.emplace(std::move(*context));
  return *context_;
}

}  // namespace velmor::engines
