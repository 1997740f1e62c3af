/*
 * Checks queued follow, profile and item actions from end to end: entries go into the saved queue,
 * a visit runs them in order, and the results are read back as messages. The tests also compare
 * the game's account and ledger with the saved state, so a right message alone does not pass.
 * Messages of earlier visits stay in the list, so after a second visit the tests look at the last
 * one. The clean-up order is tested directly, without a visit.
 */
#include <gmock/gmock.h>

#include "activities/social/actions/follow_actions.h"
#include "activities/social/actions/social_practice.h"
#include "core/value/value.h"
#include "practice/social/social_calls.h"
#include "practice/world/world.h"

namespace velmor::activities {
namespace {

using practice::Deed;
using testing::ElementsAre;
using testing::MatchesRegex;

// Builds one queue entry. The id matters after the visit, when it decides whether the entry is
// dropped as finished or kept as busy.
DynValue action(std::string_view id, std::string_view kind, DynValue args) {
  return DynObject{{"id", id}, {"kind", kind}, {"args", std::move(args)}};
}

class FollowsAndProfile : public SocialPractice {
 protected:
  // Adds to the saved queue instead of replacing it, so an entry that an earlier visit left there
  // runs again as well.
  void run(DynArray actions) {
    queue(std::move(actions));
    visit();
  }
  const practice::Account& founder() { return game.account(); }
};

TEST_F(FollowsAndProfile, FollowsAreCountedFollowedAndThinnedLongestIdleFirst) {
  // Both ids are copied before the run, since the run takes these very entries out of the
  // account's lists.
  const i64 followed = founder().followed.front();
  const i64 follower = founder().social.followers.begin()->first;
  run({action("a", "friend_refresh", DynObject{}),
       action("b", "friend_unfollow", DynObject{{"viewer_id", followed}, {"name", "Bo"}}),
       action("c", "friend_remove_follower", DynObject{{"viewer_id", follower}})});
  const std::vector<std::string> texts = messages();
  EXPECT_THAT(texts[0], MatchesRegex("[0-9]+ follower\\(s\\), [0-9]+ followed"));
  EXPECT_EQ(texts[1], "unfollowed Bo");
  EXPECT_EQ(texts[2], fmt::format("removed follower {}", follower));

  // Read after the unfollow above, so this is an account that is still followed. The action's own
  // keep list is empty, so only plan.protect can spare it.
  plan.protect = {founder().followed.front()};
  run({action("d", "friend_cleanup",
              DynObject{{"mode", "following"}, {"limit", 2}, {"keep", DynArray{}}})});
  EXPECT_EQ(messages().back(), "unfollowed 2 of 2 planned");
  EXPECT_THAT(founder().followed, testing::Contains(plan.protect.front()));
  EXPECT_THAT(game.ledger().refusals(), testing::IsEmpty());
}

TEST_F(FollowsAndProfile, TheCleanUpOrdersTheMostIdleFirstAndTheUnknownLast) {
  std::vector<FollowPair> pairs = {{std::nullopt, "a"}, {3.0, "b"}, {1.5, "c"},
                                   {std::nullopt, "d"}, {3.0, "e"}, {-2.0, "f"}};
  follow_cleanup_order(pairs);
  std::string order;
  for (const auto& [idle, id] : pairs) order += id.text();
  // b and e tie at 3.0 and keep their input order, then comes c at 1.5. The unknown times a and d
  // follow in input order, and f at -2.0 comes after them, so an unknown time ranks between 1.5
  // and -2.0.
  EXPECT_EQ(order, "becadf");
}

TEST_F(FollowsAndProfile, AProfileFieldIsCheckedAgainstWhatTheAccountHolds) {
  const DynValue home = api.load()["data"];
  const DynValue card = home["card_list"][0];
  const DynValue support = home["support_card_list"][0]["support_card_id"];
  // Four entries are refused and three succeed in the same visit: a refused entry does not keep
  // the later ones from running.
  run({action("a", "profile_set", DynObject{{"field", "title"}}),
       action("b", "profile_set", DynObject{{"field", "bio"}, {"comment", "two\nlines"}}),
       action("c", "profile_set", DynObject{{"field", "main"}, {"card_id", 999901}}),
       action("d", "profile_set", DynObject{{"field", "parent"}, {"trained_chara_id", 99999}}),
       action("e", "profile_set", DynObject{{"field", "bio"}, {"comment", " Hello trainers "}}),
       action("f", "profile_set",
              DynObject{{"field", "support_card"}, {"support_card_id", support}}),
       action("g", "profile_set", DynObject{{"field", "main"}, {"card_id", card["card_id"]}})});
  EXPECT_THAT(
      messages(),
      ElementsAre("not sent - not a field that can be set", "not sent - the bio must be one line",
                  "not sent - this account does not hold that trainee",
                  "not sent - that veteran is no longer one of this account's own", "changed: bio",
                  "changed: support card", "changed: main voz"));
  const DynValue saved = state();
  // The bio was given with a space at each end; the saved state and the game must both hold the
  // trimmed text.
  EXPECT_EQ(saved["profile"]["comment"], "Hello trainers");
  EXPECT_EQ(saved["profile"]["support_card_id"], support);
  EXPECT_EQ(founder().social.comment, "Hello trainers");
}

TEST_F(FollowsAndProfile, ARefreshChangesEveryFieldToAnotherValue) {
  run({action("a", "profile_refresh", DynObject{})});
  EXPECT_EQ(messages().back(), "changed: main voz, bio, parent, support card");
  const DynValue saved = state();
  EXPECT_EQ(saved["profile"]["comment"], founder().social.comment);
  // The partner is saved under its own key beside the profile, not inside it.
  EXPECT_EQ(saved["profile_partner"], founder().social.partner_trained_chara_id);
  EXPECT_THAT(game.ledger().refusals(), testing::IsEmpty());
}

TEST_F(FollowsAndProfile, ASaleNeverGoesBelowItsTargetAndTheInventoryIsCounted) {
  game.account().items[practice::kSmallDrink] = 10;
  api.load();
  // Shoes have no sell_price, which is what makes the second sale end as "cannot be sold".
  catalog.item_catalog = DynObject{{std::to_string(practice::kSmallDrink),
                                    DynObject{{"name", "Small Drink"}, {"sell_price", 30}}},
                                   {"112", DynObject{{"name", "Shoes"}}}};
  // The game sells the four drinks and then the reply is lost. The total of 4 below shows that the
  // sale was not sent a second time.
  api.fault("item_sell", Fault::LostApplied);
  const DynValue sale =
      action("s", "item_sell", DynObject{{"item_id", practice::kSmallDrink}, {"count", 4}});
  run({sale, action("t", "item_sell", DynObject{{"item_id", 112}, {"count", 1}}),
       action("u", "inventory_refresh", DynObject{})});
  EXPECT_THAT(messages()[1], "Shoes cannot be sold");
  EXPECT_THAT(messages()[2], MatchesRegex("[0-9]+ item kinds held"));
  EXPECT_EQ(game.ledger().total(Deed::ItemSold), 4);

  // A visit cut off before the sale left the queue sells nothing more: the target holds.
  DynValue guarded = sale;
  // Ten held less four sold leaves 6, which is already the target, so running the same entry again
  // must not sell four more. The target sits on the entry itself, not in its args.
  guarded.set("sell_target", 6);
  queue({guarded});
  api.load();
  visit();
  EXPECT_EQ(messages().back(), "Small Drink was already sold down to 6 by an earlier visit");
  EXPECT_EQ(game.ledger().total(Deed::ItemSold), 4);
}

}  // namespace
}  // namespace velmor::activities
