/*
 * Reads the scheduled offers and the names that go with them from master.mdb over one connection,
 * with a separate query for each table, so that one failure does not lose the rest. Choosing what
 * runs at a moment is a second step that works on rows already read. Both choices filter by period
 * and sort by end date through running_at, and the one for roulettes then narrows the result to a
 * single roulette.
 */
#include "data/queries/story_events.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "data/mdb/master_tables.h"
#include "data/queries/master_query.h"

namespace velmor::data {
namespace {

std::optional<std::vector<FreeCampaignRow>> read_free_campaigns(const Database& database) {
  return mdb_rows_collect(
      database,
      "select id, gacha_id, target_draw_type, start_date, end_date from gacha_free_campaign", {},
      [](const Statement& row) {
        // The numbers follow the select list and the values fill the struct in member order, so
        // the query, the numbers and the struct must change together.
        return FreeCampaignRow{row.integer(0), row.integer(1), row.integer(2), row.integer(3),
                               row.integer(4)};
      });
}

std::optional<std::vector<RouletteRow>> read_roulettes(const Database& database) {
  return mdb_rows_collect(
      database,
      "select roulette_id, story_event_id, sheet_num, can_loop, use_item_id, use_item_num, "
      "character_id, roulette_max_num, start_date, end_date from story_event_roulette_bingo",
      {}, [](const Statement& row) {
        return RouletteRow{row.integer(0), row.integer(1), row.integer(2), row.integer(3) != 0,
                           row.integer(4), row.integer(5), row.integer(6), row.integer(7),
                           row.integer(8), row.integer(9)};
      });
}

std::vector<StoryEpisodeRow> read_episodes(const Database& database) {
  auto episodes = mdb_rows_collect(
      database,
      "select id, story_event_id, episode_index_id, need_point from story_event_story_data "
      "order by story_event_id, episode_index_id",
      {}, [](const Statement& row) {
        return StoryEpisodeRow{row.integer(0), row.integer(1), row.integer(2), row.integer(3)};
      });
  // A failure ends as an empty list here and does not show in `complete`.
  return episodes.value_or(std::vector<StoryEpisodeRow>{});
}

std::unordered_map<i64, std::vector<i64>> read_pickup_cards(const Database& database) {
  const auto rows = mdb_rows_collect(
      database,
      "select gacha_id, card_id from gacha_available where is_pickup = 1 "
      "order by gacha_id, recommend_order",
      {}, [](const Statement& row) { return std::pair(row.integer(0), row.integer(1)); });
  std::unordered_map<i64, std::vector<i64>> cards;
  // The rows are collected before the map is built, so a query that fails halfway gives no cards
  // instead of some.
  if (!rows) return cards;
  // The query's order survives in each vector, though the map itself has none.
  for (const auto& [gacha_id, card_id] : *rows) cards[gacha_id].push_back(card_id);
  return cards;
}

std::unordered_map<i64, std::string> text_data_category_read(const Database& database,
                                                             TextCategory category) {
  const auto rows =
      mdb_rows_collect(database, R"(select "index", text from text_data where category = ?1)",
                       DynArray{DynValue(static_cast<i64>(category))},
                       [](const Statement& row) { return std::pair(row.integer(0), row.text(1)); });
  std::unordered_map<i64, std::string> texts;
  if (!rows) return texts;
  // If an index occurs twice, the row read last wins.
  for (const auto& [index, text] : *rows) texts[index] = text;
  return texts;
}

// Keeps the rows whose period holds `now` and sorts them by `less`. At 100 a row from 50 to 100
// still runs and one from 101 does not. Rows that compare equal stay in the order in which they
// were read.
template <class Row>
std::vector<Row> running_at(std::span<const Row> rows, i64 now,
                            bool (*less)(const Row&, const Row&)) {
  std::vector<Row> running;
  for (const Row& row : rows) {
    if (row.start_date <= now && now <= row.end_date) running.push_back(row);
  }
  std::ranges::stable_sort(running, less);
  return running;
}

bool free_campaign_less(const FreeCampaignRow& a, const FreeCampaignRow& b) {
  return std::tie(a.end_date, a.id) < std::tie(b.end_date, b.id);
}

// With equal end dates the lower roulette_id comes first, which settles the choice that
// master_rows_group makes from the front row.
bool roulette_row_less(const RouletteRow& a, const RouletteRow& b) {
  return std::tie(a.end_date, a.roulette_id, a.sheet_num) <
         std::tie(b.end_date, b.roulette_id, b.sheet_num);
}

}  // namespace

StoryEventData story_events_read(const Path& master_mdb) {
  const auto database = mdb_connect_readonly(master_mdb);
  if (!database) return {};
  // Both results stay optional until the end, since value_or hides the difference between a failed
  // query and an empty table, which `complete` has to report.
  const auto campaigns = read_free_campaigns(*database);
  const auto roulettes = read_roulettes(*database);
  return {.free_campaigns = campaigns.value_or(std::vector<FreeCampaignRow>{}),
          .roulettes = roulettes.value_or(std::vector<RouletteRow>{}),
          .story_episodes = read_episodes(*database),
          .item_names = text_data_category_read(*database, TextCategory::ItemName),
          .chara_names = text_data_category_read(*database, TextCategory::CharaName),
          .pickup_cards = read_pickup_cards(*database),
          .complete = campaigns && roulettes};
}

std::vector<FreeCampaignRow> running_free_campaigns(std::span<const FreeCampaignRow> campaigns,
                                                    i64 now) {
  return running_at(campaigns, now, free_campaign_less);
}

std::vector<RouletteRow> master_rows_group(std::span<const RouletteRow> roulettes, i64 now) {
  std::vector<RouletteRow> sheets = running_at(roulettes, now, roulette_row_less);
  if (sheets.empty()) return sheets;
  const i64 first = sheets.front().roulette_id;
  // The first sheet only names the roulette; the rest of its running sheets stay whatever their
  // own end. If roulette 7 has sheets ending at 200 and 400 and roulette 8 one ending at 300, both
  // sheets of 7 remain.
  std::erase_if(sheets, [first](const RouletteRow& sheet) { return sheet.roulette_id != first; });
  return sheets;
}

}  // namespace velmor::data
