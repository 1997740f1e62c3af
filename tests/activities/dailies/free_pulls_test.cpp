/*
 * Runs the free pulls chore against a practice game, then checks its helper functions on literal
 * data. The fixture tests call check() once per visit and compare the chore's own result with the
 * ledger, which tells what the game really carried out; injected faults make the two differ. The
 * remaining tests cover how offers are read from the banner list, how cards are classed by id, how
 * runs add up within a game day, and how the settings are parsed.
 */
#include "activities/dailies/free_pulls_chore.h"
#include "activities/dailies/free_pulls_record.h"
#include "chores_fixture.h"

namespace velmor::activities {
namespace {

using practice::Deed;
using practice::FaultKind;

struct FreePulls : ChoresFixture {
  // A new ChoreContext is made for each visit, so pulls holds only the latest one, while run and
  // client carry over between visits.
  DynValue check() {
    ChoreContext chore{.client = client};
    DynValue result = free_pulls_check(run, chore);
    pulls = chore.pulls;
    return result;
  }
  std::vector<DynValue> pulls;
};

TEST_F(FreePulls, EachFreePullIsDrawnOnceAGameDayAndNeverOnASwitchedOffBanner) {
  run.free_pulls_off = {30003};
  const DynValue first = check();
  EXPECT_EQ(first["drawn"], 1);
  EXPECT_EQ(first["banners"][0]["gacha_id"], 30001);
  EXPECT_EQ(first["banners"][0]["offered"], 1);
  EXPECT_EQ(first["banners"][0]["stopped"], "");
  EXPECT_EQ(first["off"], R"([{"gacha_id": 30003, "offered": 1}])"_json);
  // Single pulls are counted apart from drawn: one 10-pull and one single give the two entries in
  // pulls and the two deeds in the ledger.
  EXPECT_EQ(first["singles_drawn"], 1);
  EXPECT_EQ(first["singles"][0]["gacha_id"], 30002);
  ASSERT_EQ(pulls.size(), 2u);
  EXPECT_EQ(pulls[0]["draw"], "multi");
  EXPECT_EQ(pulls[0]["cards"].size(), 10u);
  EXPECT_TRUE(log.contains("Free pulls: banner #30003 offers 1 free 10-pull(s), switched off"));

  const DynValue again = check();
  EXPECT_EQ(again["drawn"], 0);
  EXPECT_EQ(again["banners"], DynArray{});
  EXPECT_FALSE(again.contains("singles"));
  EXPECT_EQ(deeds(Deed::FreePullDrawn), 2u);

  next_game_day();
  EXPECT_EQ(check()["drawn"], 1);
  EXPECT_EQ(deeds(Deed::FreePullDrawn), 4u);
  EXPECT_EQ(deeds(Deed::CaratsSpent), 0u);
  // The ledger is searched for 30003 as well, because the result alone would not reveal a draw the
  // chore failed to report.
  for (const auto& entry : ledger().of(Deed::FreePullDrawn)) EXPECT_NE(entry.subject, 30003);
  EXPECT_THAT(ledger().refusals(), testing::IsEmpty());
}

TEST_F(FreePulls, ADrawWhoseAnswerWasLostIsCountedFromTheBannerAndNotDrawnAgain) {
  fault("gacha_draw", FaultKind::LoseReply);
  const DynValue result = check();
  EXPECT_EQ(result["banners"][0]["drawn"], 0);
  EXPECT_EQ(result["banners"][0]["unread"], 1);
  EXPECT_TRUE(log.contains("drew 1 of 1 free 10-pull(s) (1 whose answer was lost)"));
  // Nothing is switched off in this test, so 30003 is drawn too: two 10-pulls and one single. A
  // repeat of the lost draw would have shown up as a refusal.
  EXPECT_EQ(deeds(Deed::FreePullDrawn), 3u);
  EXPECT_THAT(ledger().refusals(), testing::IsEmpty());
}

TEST_F(FreePulls, ADrawAppliedButAnsweredBusyIsNotTakenTwice) {
  fault("gacha_draw", FaultKind::RefuseApplied, 208);
  const DynValue result = check();
  // The 102 is not the injected 208: the draw had already been applied, and the ledger's one
  // refusal shows the game turning down a further request.
  EXPECT_EQ(result["banners"][0]["stopped"], "the game refused a free draw (102)");
  EXPECT_EQ(ledger().count(Deed::FreePullDrawn), 3u);
  EXPECT_EQ(ledger().refusals().size(), 1u);
}

TEST_F(FreePulls, AnUnreadableBannerListSkipsTheVisit) {
  fault("gacha_index", FaultKind::Refuse, 1234);
  EXPECT_EQ(check(), R"j({"skipped": "banners unreadable (1234)"})j"_json);
  EXPECT_TRUE(log.contains("Free pulls: could not read the banners (1234) - skipped this visit."));
}

TEST(FreePullOffers, FollowTheBannerFlagsAndCounts) {
  const DynValue data = R"({"gacha_info_list": [
      {"id": 1, "is_campaign_draw_enable_multi": "1", "remain_stock_num_multi": 2},
      {"id": 2, "is_campaign_draw_enable_multi": 1, "is_daily_draw_end": true},
      {"id": 30001.0, "is_campaign_draw_enable_multi": 1},
      {"id": 3, "remain_stock_num_single": -3}, {"id": 4, "remain_stock_num_single": 2.0}],
    "gacha_campaign_info_array": [{"gacha_id": 3, "is_campaign_draw_enable_single": 1},
      {"gacha_id": 4, "is_campaign_draw_enable_single": 1},
      {"gacha_id": 9, "is_campaign_draw_enable_single": 1}]})"_json;
  using Offers = std::vector<std::pair<i64, i64>>;
  // Banner 1 passes with its flag given as text. Banner 2, ended for the day, and the banner whose
  // id is a float yield no offer.
  EXPECT_EQ(multi_pull_candidates(data), (Offers{{1, 2}}));
  // Singles are flagged in the campaign array but must also appear in the banner list, so 9 is
  // dropped. The counts -3 and 2.0 both read as 0.
  EXPECT_EQ(single_pull_candidates(data), (Offers{{3, 0}, {4, 0}}));
}

TEST(PullCards, AreReadByTheirIdRanges) {
  const auto kind_of = [](const DynValue& id) {
    const auto card = pull_card_read(DynObject{{"card_id", id}});
    return card ? py_str((*card)["kind"]) + "/" + py_str((*card)["rarity"]) : "none";
  };
  EXPECT_EQ(kind_of(30012), "support/SSR");
  EXPECT_EQ(kind_of(10000), "support/R");
  // Still inside the five-digit support range, but its leading 4 matches no rarity.
  EXPECT_EQ(kind_of(45001), "support/None");
  EXPECT_EQ(kind_of(100000), "voz/None");
  EXPECT_EQ(kind_of(1000000), "other/None");
  EXPECT_EQ(kind_of(9999), "other/None");
  // Zero and a float id give no card at all, unlike 9999, which is a card of kind other.
  EXPECT_EQ(kind_of(0), "none");
  EXPECT_EQ(kind_of(12.0), "none");
}

TEST(FreePullsDay, SumsTheRunsOfOneGameDayAndStartsAfreshOnTheNext) {
  DynValue state = DynObject{};
  const DynValue run1 = R"({"banners": [{"gacha_id": 7, "offered": 1, "drawn": 1, "unread": 0,
      "new_cards": 2, "stopped": ""}], "drawn": 1, "singles_drawn": 1, "off": []})"_json;
  free_pulls_state(state, *free_pulls_stamp(run1, 1.0), "2025-06-15", std::nullopt);
  free_pulls_state(state, *free_pulls_stamp(run1, 2.0), "2025-06-15", std::nullopt);
  // Each run adds one 10-pull and one single, so two runs make 4. The same banner is merged into
  // one row, with new_cards 2 + 2.
  EXPECT_EQ(state["free_pulls_seen"]["today_drawn"], 4);
  EXPECT_EQ(state["free_pulls_seen"]["today_banners"][0]["new_cards"], 4);
  EXPECT_EQ(state["free_pulls_seen"]["today_banners"].size(), 1u);
  free_pulls_state(state, *free_pulls_stamp(run1, 3.0), "2025-06-16", std::nullopt);
  EXPECT_EQ(state["free_pulls_seen"]["today_drawn"], 2);
  EXPECT_FALSE(state.contains("free_pull_last"));
  // A skipped visit yields no stamp, so callers must check before dereferencing as the lines above
  // do.
  EXPECT_FALSE(free_pulls_stamp(R"({"skipped": "x"})"_json, 1.0));
}

TEST(FreePullsSetting, ReadsTheSwitchAndTheBannersLeftAlone) {
  EXPECT_TRUE(free_pulls_setting(DynObject{}).on);
  // An explicit null switches the chore off, whereas a missing key leaves it on.
  EXPECT_FALSE(free_pulls_setting(R"({"free_pulls": null})"_json).on);
  // Only positive whole numbers survive: 0, -2, 1.5 and the text "7" are dropped without failing
  // the rest of the list.
  EXPECT_EQ(free_pulls_setting(R"({"free_pulls_off": [3, 0, -2, 1.5, "7", 12]})"_json).off,
            (std::vector<i64>{3, 12}));
}

}  // namespace
}  // namespace velmor::activities
