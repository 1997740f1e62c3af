// A visit killed while the game sells a queued item: the sale stays queued with the count that the
// visit was selling down to, so the next launch's visit sells nothing more than was asked.
#include "core/json/json.h"
#include "core/value/value.h"
#include "e2e/social/queued_actions.h"
#include "e2e/support/practice_setup.h"

namespace velmor::e2e {
namespace {

constexpr int kSmallDrink = 11;

class KilledVisit : public PracticeTest {
 protected:
  std::string own_slug() const {
    const DynValue listing = velmor.get("/api/accounts").json;
    return listing["active_slug"].text();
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
  social_queue_write(velmor, {DynObject{{"id", "sell-1"},
                                        {"kind", "item_sell"},
                                        {"args", DynObject{{"item_id", kSmallDrink}, {"count", 3}}},
                                        {"at", 1.0}}});
  // The game sells at once and answers long after: the kill lands in between.
  game.plan_faults(R"([{"kind": "delay", "endpoint": "item_sell", "seconds": 40000}])"_json);
  ASSERT_EQ(velmor.post("/api/accounts/visit", {{"slug", slug}}).json["success"], true);
  ASSERT_TRUE(eventually([&] { return !game.deeds("item_sold").empty(); }, 60));
  velmor.process().kill();
  velmor.stop(20);
  const DynValue guarded = velmor.account_state();
  ASSERT_EQ(guarded["social_queue"].size(), 1u) << json_dumps(guarded);
  EXPECT_EQ(guarded["social_queue"][0]["sell_target"], 7);

  ASSERT_TRUE(velmor.start());
  ASSERT_TRUE(eventually([&] { return velmor.get("/api/session").json["account"].truthy(); }, 60));
  visit(slug);
  const DynValue after = velmor.account_state();
  EXPECT_EQ(after["social_queue"], DynArray{}) << json_dumps(after);
  ASSERT_EQ(after["social_log"].size(), 1u) << json_dumps(after["social_log"]);
  EXPECT_THAT(py_str(after["social_log"][0]["message"]),
              testing::HasSubstr("already sold down to 7 by an earlier visit"));
  const DynArray sold = game.deeds("item_sold");
  ASSERT_EQ(sold.size(), 1u) << json_dumps(sold);
  EXPECT_EQ(sold[0]["amount"], 3);
}

}  // namespace
}  // namespace velmor::e2e
