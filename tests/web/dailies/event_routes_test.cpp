/*
 * Checks what /api/dailies/events reports about free pull campaigns and the event roulette. Each
 * test describes its rows as small structs, event_master turns them into the bytes of a database,
 * and the fixture writes those bytes to a file and asks the route to read it. Start and end times
 * are set relative to one fixed clock time, which decides what is running. Coins come from a
 * separate lambda, because the count belongs to the account and not to the master data.
 */
#include <filesystem>

#include "activities/support/practice_dailies.h"
#include "core/files/files.h"
#include "practice/master/database_writer.h"
#include "web/dailies/dailies_routes.h"
#include "web/support/route_client.h"

namespace velmor::web {
namespace {

// The clock of every test here; times such as kNow + 50 appear in the replies as 1800000050.
constexpr i64 kNow = 1'800'000'000;

// One campaign row; start and end bound the time in which it is listed.
struct Campaign {
  i64 id, gacha_id, draw, start, end;
};
// One sheet of a roulette. Rows that share a roulette_id form one roulette, and each sheet has its
// own window, price and number of spins.
struct Sheet {
  i64 roulette_id, sheet_num, can_loop, coin_per_spin, max_spins, start, end;
};

// A master.mdb of only the rows a test names, with texts for banner 7 and coin 61.
std::string event_master(const std::vector<Campaign>& campaigns, const std::vector<Sheet>& sheets) {
  practice::DatabaseWriter database;
  for (const Campaign& row : campaigns) {
    database.insert("gacha_free_campaign", {{"id", row.id},
                                            {"gacha_id", row.gacha_id},
                                            {"target_draw_type", row.draw},
                                            {"start_date", row.start},
                                            {"end_date", row.end}});
  }
  for (const Sheet& row : sheets) {
    // The story event is derived from the roulette, so roulette 2 belongs to event 502; a reply
    // that mixed up the two ids would show.
    database.insert("story_event_roulette_bingo", {{"roulette_id", row.roulette_id},
                                                   {"story_event_id", 500 + row.roulette_id},
                                                   {"sheet_num", row.sheet_num},
                                                   {"can_loop", row.can_loop},
                                                   {"use_item_id", 61},
                                                   {"use_item_num", row.coin_per_spin},
                                                   {"character_id", 1001},
                                                   {"roulette_max_num", row.max_spins},
                                                   {"start_date", row.start},
                                                   {"end_date", row.end}});
  }
  // Builds a row id from category and index, for example 26007 for banner 7, which stays unique
  // while the index is below 1000.
  const auto text = [&](i64 category, i64 index, const std::string& value) {
    database.insert("text_data", {{"id", category * 1000 + index},
                                  {"category", category},
                                  {"index", index},
                                  {"text", value}});
  };
  // The blanks and the line break are there to be trimmed: the reply must say "Gala Banner".
  text(26, 7, "  Gala Banner \n");
  // A text of blanks alone counts as no name, so the entry of banner 8 has no "name" key, just
  // like that of banner 9, which has no row at all.
  text(26, 8, "   ");
  text(23, 61, "Roulette Coin");
  return database.finish();
}

class EventRoutes : public activities::PracticeDailies {
 protected:
  EventRoutes() {
    clock_to(kNow);
    add_dailies_event_routes(client.table, {.settings = settings,
                                            .clock = clock,
                                            .master_mdb_path = [this] { return master; },
                                            .cached_item_count = [this](i64) { return coins; }});
  }
  // Replaces the database with these bytes and asks the route; a test may call it again after
  // changing coins.
  DynValue events(const std::string& bytes) {
    master = data.folder / "events.mdb";
    write_file_atomic(*master, bytes);
    return client.get("/api/dailies/events").json;
  }

  // Empty until events() is called, which is the case of no master data.
  std::optional<std::filesystem::path> master;
  // Without a value, the number of coins is unknown, which is not the same as zero.
  std::optional<i64> coins = 25;
  RouteClient client;
};

TEST_F(EventRoutes, WithoutMasterDataTheReplyIsEmptyButSaysWhatTheDailiesSend) {
  EXPECT_EQ(client.get("/api/dailies/events").json, R"({"success": true, "now": 1800000000,
      "source": "unavailable", "free_pull": [], "roulette": null,
      "sends": {"free_pull": {"enabled": true, "needs": "", "auto": true},
                "roulette": {"enabled": true, "needs": "", "auto": true}}})"_json);
  // Settings are read on each request: switching free pulls off changes "auto" in the next reply
  // without registering the routes again.
  settings.set("free_pulls", 0);
  EXPECT_EQ(client.get("/api/dailies/events").json["sends"]["free_pull"]["auto"], false);
}

TEST_F(EventRoutes, ListsRunningCampaignsByEndAndTheRouletteThatEndsFirst) {
  // Campaign 1 ends exactly at kNow and still runs, while campaign 4 starts one second later and
  // is left out. Campaigns 2 and 3 end together and are listed by campaign id, so banner 8 comes
  // before banner 7.
  const DynValue reply = events(event_master({{3, 7, 10, kNow - 100, kNow + 50},
                                              {2, 8, 9, kNow - 100, kNow + 50},
                                              {1, 9, 1, kNow - 100, kNow},
                                              {4, 10, 1, kNow + 1, kNow + 90}},
                                             {{2, 1, 0, 10, 20, kNow - 10, kNow + 500},
                                              {2, 2, 1, 10, 30, kNow - 10, kNow + 500},
                                              {2, 3, 1, 10, 99, kNow + 1, kNow + 500},
                                              {1, 1, 1, 10, 5, kNow - 10, kNow + 900}}));
  EXPECT_EQ(reply["source"], "master.mdb");
  EXPECT_EQ(reply["free_pull"], R"([
      {"gacha_id": 9, "draw": 1, "label": "a free single pull a day", "ends_at": 1800000000},
      {"gacha_id": 8, "draw": 9, "label": "a free single pull a day", "ends_at": 1800000050},
      {"gacha_id": 7, "draw": 10, "label": "a free 10-pull a day", "ends_at": 1800000050,
       "name": "Gala Banner"}])"_json);
  // Roulette 2 ends at +500, before roulette 1 at +900. Its third sheet has not started, which
  // leaves two sheets with 20 + 30 = 50 spins, or 500 coins at 10 each. The 25 coins held pay for
  // 2 whole spins.
  EXPECT_EQ(reply["roulette"], R"({"roulette_id": 2, "story_event_id": 502, "character_id": 1001,
      "character": null, "coin_item_id": 61, "coin": "Roulette Coin", "coin_per_spin": 10,
      "sheets": 2, "spins_to_clear": 50, "coins_to_clear": 500, "loop_sheet": 2, "coins": 25,
      "spins_affordable": 2, "ends_at": 1800000500})"_json);
}

TEST_F(EventRoutes, CoinsAreUnknownWithoutACountAndAFreeSpinCostsNothingToAfford) {
  // A single sheet with a price of 0 and no looping, so loop_sheet must be null as well.
  const std::string master_bytes = event_master({}, {{1, 1, 0, 0, 5, kNow - 10, kNow + 10}});
  coins = std::nullopt;
  const DynValue unknown = events(master_bytes)["roulette"];
  EXPECT_TRUE(unknown["coins"].is_null());
  EXPECT_TRUE(unknown["spins_affordable"].is_null());
  EXPECT_TRUE(unknown["loop_sheet"].is_null());
  coins = 40;
  // With a price of 0 there is nothing to divide 40 coins by; the answer is 0 and not an error.
  EXPECT_EQ(events(master_bytes)["roulette"]["spins_affordable"], 0);
}

}  // namespace
}  // namespace velmor::web
