// A visit killed while the game sells a queued item or exchanges a voucher: the action stays queued
// with the count that the visit was bringing the item down to, so the next launch's visit spends
// nothing more than was asked.
#include "core/json/json.h"
#include "core/value/value.h"
#include "e2e/social/queued_actions.h"
#include "e2e/support/practice_setup.h"

namespace velmor::e2e {
namespace {

// Stops the program in the gap between the game making a change and the program hearing of it,
// then starts it again and visits the same account. The game's deeds tell how often the change was
// really made, while the saved queue and log tell what the program remembered. The slug is read
// before the kill and passed on to the later visit.
constexpr int kSmallDrink = 11;
constexpr int kTraineeVoucher = 170;
constexpr int kFirstExchange = 9101;

class KilledVisit : public PracticeTest {
 protected:
  std::string own_slug() const {
    const DynValue listing = velmor.get("/api/accounts").json;
    return listing["active_slug"].text();
  }
  // Queues the action, and kills the program while the game answers its request late.
  void killed_while(std::string_view endpoint, std::string_view deed, DynValue action) {
    // The delay holds back only the answer: the deed shows up in the game while the visit still
    // waits. Waiting for the deed and not for the visit's end is what places the kill inside that
    // gap.
    social_queue_write(velmor, {std::move(action)});
    game.plan_faults(
        DynArray{DynObject{{"kind", "delay"}, {"endpoint", endpoint}, {"seconds", 40000}}});
    ASSERT_EQ(velmor.post("/api/accounts/visit", {{"slug", own_slug()}}).json["success"], true);
    ASSERT_TRUE(eventually([&] { return !game.deeds(deed).empty(); }, 60));
    velmor.process().kill();
    velmor.stop(20);
  }
  void restart_and_visit(const std::string& slug) {
    ASSERT_TRUE(velmor.start());
    // The visit needs the restarted program to be signed in, so the session must show an account
    // first.
    ASSERT_TRUE(
        eventually([&] { return velmor.get("/api/session").json["account"].truthy(); }, 60));
    visit(slug);
  }
  void visit(std::string_view slug) const {
    ASSERT_EQ(velmor.post("/api/accounts/visit", {{"slug", slug}}).json["success"], true);
    EXPECT_TRUE(eventually(
        [&] { return !velmor.get("/api/accounts/status").json["op"]["running"].truthy(); }, 60));
  }
};

TEST_F(KilledVisit, TheSaleGuardHoldsAcrossAKill) {
  ASSERT_TRUE(start_signed_in());
  game.control("account", DynObject{{"items", DynObject{{std::to_string(kSmallDrink), 10}}}});
  const std::string slug = own_slug();
  ASSERT_FALSE(slug.empty());
  killed_while("item_sell", "item_sold",
               DynObject{{"id", "sell-1"},
                         {"kind", "item_sell"},
                         {"args", DynObject{{"item_id", kSmallDrink}, {"count", 3}}},
                         {"at", 1.0}});
  const DynValue guarded = velmor.account_state();
  ASSERT_EQ(guarded["social_queue"].size(), 1u) << json_dumps(guarded);
  // Ten held less the three to sell gives a target of 7. The target is saved before the answer
  // arrives, so it survives the kill.
  EXPECT_EQ(guarded["social_queue"][0]["sell_target"], 7);

  restart_and_visit(slug);
  const DynValue after = velmor.account_state();
  EXPECT_EQ(after["social_queue"], DynArray{}) << json_dumps(after);
  ASSERT_EQ(after["social_log"].size(), 1u) << json_dumps(after["social_log"]);
  // The second visit finds 7 held, which is already the target, and sells nothing. Selling by
  // count alone would have brought the stock down to 4.
  EXPECT_THAT(py_str(after["social_log"][0]["message"]),
              testing::HasSubstr("already sold down to 7 by an earlier visit"));
  const DynArray sold = game.deeds("item_sold");
  ASSERT_EQ(sold.size(), 1u) << json_dumps(sold);
  EXPECT_EQ(sold[0]["amount"], 3);
}

TEST_F(KilledVisit, AVoucherIsNotExchangedAgainAfterAKill) {
  ASSERT_TRUE(start_signed_in());
  // Two vouchers are held, so a second exchange would be possible and the single deed at the end
  // proves that the program held back, not that it ran out.
  game.control("account", DynObject{{"items", DynObject{{std::to_string(kTraineeVoucher), 2}}}});
  const std::string slug = own_slug();
  killed_while("voucher_exchange", "voucher_exchanged",
               DynObject{{"id", "v-1"},
                         {"kind", "voucher_redeem"},
                         {"args", DynObject{{"exchange_id", kFirstExchange}}},
                         {"at", 1.0}});
  restart_and_visit(slug);
  const DynValue after = velmor.account_state();
  EXPECT_EQ(after["social_queue"], DynArray{}) << json_dumps(after);
  ASSERT_EQ(after["social_log"].size(), 1u) << json_dumps(after["social_log"]);
  EXPECT_THAT(py_str(after["social_log"][0]["message"]),
              testing::HasSubstr("was already redeemed by an earlier visit"));
  EXPECT_EQ(game.deeds("voucher_exchanged").size(), 1u);
}

}  // namespace
}  // namespace velmor::e2e
