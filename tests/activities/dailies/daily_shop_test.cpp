/*
 * Runs the shop sweep against the practice shop and follows money, tokens and bought goods from
 * one sweep to the next. A sweep buys at most one of each good, so goods with a higher limit need
 * several sweeps. The memory object lives through a test and links its sweeps, while the account
 * and the ledger show what the game really charged.
 */
#include "activities/dailies/chores_run.h"
#include "activities/dailies/daily_shop_exchange.h"
#include "chores_fixture.h"

namespace velmor::activities {
namespace {

using practice::Deed;
using practice::FaultKind;

struct DailyShop : ChoresFixture {
  DailyShopOutcome sweep() { return daily_shop_exchange(run, *client, memory); }
  void hold(int money, int tokens) {
    // The amounts go straight into the account, so the load at the end is needed before a sweep
    // can plan with them.
    edit(DynObject{});
    account().items[59] = money;
    account().items[60] = tokens;
    client->api().load();
  }
  DailyShopMemory memory;
};

TEST_F(DailyShop, BuysTheOpenGoodsCheapestFirstWithinPriceAndLimit) {
  hold(1000, 6);
  const DailyShopOutcome first = sweep();
  // Six tokens pay for the good of 2 but then not for the one of 5; the money pays for the good
  // of 300 but then not for the one of 900.
  EXPECT_EQ(first.bought_exchange_ids, (std::vector<i64>{8105, 8101}));
  ASSERT_TRUE(first.spent);
  EXPECT_EQ(*first.spent, (std::vector<std::pair<i64, i64>>{{60, 2}, {59, 300}}));
  EXPECT_EQ(account().items[59], 700);
  EXPECT_EQ(account().items[60], 4);

  // The 300 good has a limit of two; the 900 one is still out of reach.
  const DailyShopOutcome second = sweep();
  // The 700 left pay for one more at 300; the remaining 400 fall short of 900 and 4 tokens fall
  // short of 5, so the third sweep can buy nothing.
  EXPECT_EQ(second.bought_exchange_ids, (std::vector<i64>{8101}));
  const DailyShopOutcome third = sweep();
  EXPECT_EQ(third.note, std::string(kInsufficientCurrency));
  // The ledger adds up prices regardless of currency: 2 tokens and twice 300 money.
  EXPECT_EQ(ledger().total(Deed::GoodsExchanged), 2 + 300 + 300);
  EXPECT_THAT(ledger().refusals(), testing::IsEmpty());
}

TEST_F(DailyShop, ALaterSweepThatDayBuysNothingAndTheNextDayOpensTheGoodsAgain) {
  hold(200'000, 100);
  // The first sweep takes the five goods and the second the one with a limit of two, which makes
  // six.
  for (int sweeps = 0; sweeps < 3; ++sweeps) sweep();
  EXPECT_EQ(sweep().note, "already cleared");
  const size_t bought = deeds(Deed::GoodsExchanged);
  EXPECT_EQ(bought, 6u);  // every good to its limit, one a sweep
  next_game_day();
  hold(200'000, 100);
  EXPECT_EQ(sweep().bought_exchange_ids.size(), 5u);
}

TEST_F(DailyShop, DisabledOrClosedGoodsAreLeftAlone) {
  hold(1200, 100);
  edit(R"({"goods_disabled": [8105, 8103]})"_json);
  EXPECT_EQ(sweep().bought_exchange_ids, (std::vector<i64>{8101, 8102}));
  edit(R"({"goods_closed": true})"_json);
  // With the goods closed, the note is the same as when they are bought out.
  EXPECT_EQ(sweep().note, "already cleared");
}

TEST_F(DailyShop, AnExchangeAppliedButUnansweredIsNotBoughtTwice) {
  for (const FaultKind kind : {FaultKind::LoseReply, FaultKind::RefuseApplied}) {
    hold(1000, 6);
    fault("shop_exchange", kind, 208);
    EXPECT_FALSE(sweep().note->empty());
    // Loading shows the client the exchange that went through unanswered, so the next sweep leaves
    // 8105 out.
    client->api().load();
    EXPECT_EQ(sweep().bought_exchange_ids, (std::vector<i64>{8101}));
    next_game_day();
  }
  // Each of the two days comes to 602, one purchase at 2 and two at 300; a further purchase would
  // raise the total.
  EXPECT_EQ(ledger().total(Deed::ItemSpent), 2 * (2 + 300 + 300));
}

TEST_F(DailyShop, WithoutMasterDataNothingIsAsked) {
  run.master_mdb_path = data.folder / "missing.mdb";
  EXPECT_EQ(sweep().note, "no master data");
  run.master_mdb_path = data.folder.write("broken.mdb", "not a database");
  // The broken file is swept twice so that the log can be checked for repeats: the first and last
  // place of the message must coincide.
  sweep();
  EXPECT_EQ(sweep().note, "no master data");
  EXPECT_EQ(log.text().find("couldn't read shop catalog"),
            log.text().rfind("couldn't read shop catalog"));
}

TEST_F(DailyShop, TheSweepTalliesTheRun) {
  hold(1000, 6);
  DailiesResults tally;
  daily_shop_sweep(run, *client, true, tally, memory);
  daily_shop_sweep(run, *client, true, tally, memory);
  daily_shop_sweep(run, *client, true, tally, memory);
  daily_shop_sweep(run, *client, false, tally, memory);
  EXPECT_EQ(tally.bought, (std::vector<i64>{8105, 8101, 8101}));
  EXPECT_EQ(tally.spent, (std::vector<std::pair<i64, i64>>{{60, 2}, {59, 600}}));
  // Only the two sweeps that bought something count as passes, and the two purchases at 300 are
  // merged into one entry of 600.
  EXPECT_EQ(tally.passes, 2);
  EXPECT_TRUE(tally.short_of_currency);
}

}  // namespace
}  // namespace velmor::activities
