/*
 * Tests the bond summary, which joins bond points, card names and career records into one row per
 * character. The active account reads the live state and another account its saved state, both
 * through callbacks of the fixture. The fixture's data mixes complete entries with duplicate,
 * partial and unreadable ones, so the row and total counts show what is kept.
 */
#include "roster/listings/bond_summary.h"

#include "core/error.h"
#include "support/support.h"

namespace velmor::roster {
namespace {

class BondSummary : public ::testing::Test {
 protected:
  // The callbacks capture the fixture and read its members when called, so the returned sources
  // must not outlive the test object.
  BondSources sources() {
    return {.thresholds = {0, 10, 30},
            .card_names = names,
            .active_slug = "main",
            .live_state = [this] { return live; },
            .account_state = [this](const std::string& slug) { return states[slug]; },
            .career_records = [this] { return records; },
            .signed_in = true};
  }

  DynValue names = R"({"100102": "Summer Rose", "100101": "Rose", "100201": ""})"_json;
  DynValue live = R"({"chara_list": [
      {"card_id": 100101, "love_point": 15, "training_num": 1},
      {"chara_id": 1001, "love_point": 99},
      {"chara_id": 1003, "love_point": 45, "love_point_pool": 3},
      {"card_id": 100201, "love_rank": 5},
      {"chara_id": 1004, "love_rank": "2", "love_point": 9},
      7]})"_json;
  DynValue states = R"({"other": {"bonds": [{"chara_id": 1001, "love_point": 29}]}})"_json;
  DynArray records = R"([{"account": "main", "card_id": 100101, "ts": "2025-01-01"},
      {"card_id": 100101, "ts": "2025-02-01"}, {"account": "other", "card_id": 100101},
      {"account": "main", "card_id": "x"}])"_json.items();
};

TEST_F(BondSummary, TheActiveAccountShowsItsLiveBondsWithLevelsAndCareers) {
  const DynValue summary = bond_summary_build(sources(), "");
  EXPECT_EQ(summary["slug"], "main");
  EXPECT_EQ(summary["active"], true);
  const DynValue& rows = summary["rows"];
  ASSERT_EQ(rows.size(), 4);  // the second entry of 1001 and the number are left out
  // Points 15 lie a quarter of the way from 10 to 30, hence progress 25. The record without an
  // account counts along with the one of "main", which makes two; the game's own count of 1 is not
  // added on top.
  EXPECT_EQ(rows[0], R"({"chara_id": 1001, "card_id": 100101, "name": "Rose", "level": 1,
      "points": 15, "level_at": 10, "next_at": 30, "progress": 25.0, "is_max": false, "pool": 0,
      "careers": 2, "velmor_careers": 2, "game_careers": 1, "last_run": "2025-02-01"})"_json);
  // An entry with only a character id gets a card id built from it, 1003 * 100 + 1.
  EXPECT_EQ(rows[1]["card_id"], 100301);
  EXPECT_EQ(rows[1]["name"], "Card 100301");
  EXPECT_EQ(rows[1]["is_max"], true);
  EXPECT_EQ(rows[1]["progress"], 100.0);
  // Rank 5 is held to 2, the top level of a ladder with three thresholds.
  EXPECT_EQ(rows[2]["level"], 2);
  EXPECT_EQ(rows[2]["name"], "Trainee 1002");
  // Points go before the rank: 9 points are level 0 although the entry claims rank 2. One more
  // point reaches 10, which makes her the closest.
  EXPECT_EQ(rows[3]["level"], 0);
  EXPECT_EQ(summary["closest"], R"({"name": "Card 100401", "chara_id": 1004, "level": 1,
      "need": 1})"_json);
  EXPECT_EQ(summary["have_run"], 1);
  EXPECT_EQ(summary["bond_maxed"], 2);
}

TEST_F(BondSummary, AnotherAccountShowsItsSavedBondsAndABadSlugNone) {
  const DynValue other = bond_summary_build(sources(), "other");
  EXPECT_EQ(other["active"], false);
  ASSERT_EQ(other["rows"].size(), 1);
  // The two are the record of "other" and the one that names no account; those of "main" are not
  // counted here.
  EXPECT_EQ(other["rows"][0]["velmor_careers"], 2);

  const DynValue none = bond_summary_build(sources(), "a b");
  EXPECT_EQ(none["has_source"], false);
  EXPECT_EQ(none["trainees"], 0);
  EXPECT_TRUE(none["closest"].is_null());

  // Without thresholds no level can be worked out, so an empty ladder throws instead of giving
  // empty rows.
  BondSources without_ladder = sources();
  without_ladder.thresholds.clear();
  EXPECT_THROW(bond_summary_build(without_ladder, ""), Error);
}

}  // namespace
}  // namespace velmor::roster
