/*
 * Fills the master database with the rows behind the chores: shop goods, banners, and the story
 * event with its roulette. The rows are built from the constants that the request handlers also
 * read, so ids, prices and point thresholds agree on both sides. One entry point passes the writer
 * to a helper for each subject, and the helpers share add_text for the names.
 */
#include "practice/chores/chores_tables.h"

#include <fmt/core.h>

#include "practice/chores/chores_content.h"
#include "practice/master/database_writer.h"

namespace velmor::practice {
namespace {

// 2024-01-01 and 2099-01-01 UTC: the event and the campaign run all along.
constexpr i64 kOpened = 1'704'067'200;
constexpr i64 kCloses = 4'070'908'800;
constexpr int kBannerNameCategory = 26;
constexpr int kItemNameCategory = 23;

// The category fills both the id and the category column, so only the index tells two texts of a
// category apart: banner names take the gacha id as index, the coin's name its item id.
void add_text(DatabaseWriter& database, int category, int index, const std::string& text) {
  database.insert("text_data",
                  {{"id", category}, {"category", category}, {"index", index}, {"text", text}});
}

// Each good becomes two rows tied by the exchange id: reward 701 points at exchange 8101, which
// gives one of item 11 for 300 of item 59.
void add_shop(DatabaseWriter& database) {
  for (const ShopGood& good : kShopGoods) {
    database.insert("limited_exchange_reward",
                    {{"id", good.reward_id}, {"item_exchange_id", good.exchange_id}});
    // The limit is written as it stands, so exchange 8103 carries a 0; the shop's own check counts
    // that as 1. The reward id doubles as display order, which lists the goods from 701 up.
    database.insert("item_exchange", {{"id", good.exchange_id},
                                      {"disp_order", good.reward_id},
                                      {"change_item_category", 20},
                                      {"change_item_id", good.change_item_id},
                                      {"pay_item_category", 20},
                                      {"pay_item_id", good.pay_item_id},
                                      {"pay_item_num", good.price},
                                      {"change_item_num", 1},
                                      {"change_item_limit_num", good.limit}});
  }
}

void add_banners(DatabaseWriter& database) {
  database.insert("gacha_free_campaign", {{"id", 1},
                                          {"gacha_id", kFreeSingleBanner},
                                          {"target_draw_type", 1},
                                          {"start_date", kOpened},
                                          {"end_date", kCloses}});
  // Raised before use, so card 30011 gets order 1 and card 20011 gets 2.
  int order = 0;
  for (const int card : {30011, 20011}) {
    database.insert("gacha_available", {{"gacha_id", kFreeMultiBanner},
                                        {"card_id", card},
                                        {"is_pickup", 1},
                                        {"recommend_order", ++order}});
  }
  add_text(database, kBannerNameCategory, kFreeMultiBanner, "Spring Gala Banner");
  add_text(database, kBannerNameCategory, kSecondMultiBanner, "Anniversary Banner");
  add_text(database, kBannerNameCategory, kFreeSingleBanner, "Daily Single Banner");
}

void add_story_event(DatabaseWriter& database) {
  // The sheets differ only in number and loop flag: sheet 1 has can_loop 0 and sheet 2, the last,
  // has 1.
  for (int sheet = 1; sheet <= 2; ++sheet) {
    database.insert("story_event_roulette_bingo", {{"roulette_id", kRoulette},
                                                   {"story_event_id", kStoryEvent},
                                                   {"sheet_num", sheet},
                                                   {"can_loop", sheet == 2 ? 1 : 0},
                                                   {"use_item_id", kRouletteCoin},
                                                   {"use_item_num", kSpinCost},
                                                   {"character_id", 1001},
                                                   {"roulette_max_num", 25},
                                                   {"start_date", kOpened},
                                                   {"end_date", kCloses}});
  }
  // These thresholds are the same ones episode_open compares with the account's points, so a
  // change in kEpisodes reaches both.
  for (const Episode& episode : kEpisodes) {
    database.insert("story_event_story_data", {{"id", episode.id},
                                               {"story_event_id", kStoryEvent},
                                               {"episode_index_id", episode.index},
                                               {"need_point", episode.need_point}});
  }
  add_text(database, kItemNameCategory, kRouletteCoin, "Roulette Coin");
}

}  // namespace

void add_chores_tables(DatabaseWriter& database) {
  add_shop(database);
  add_banners(database);
  add_story_event(database);
}

}  // namespace velmor::practice
