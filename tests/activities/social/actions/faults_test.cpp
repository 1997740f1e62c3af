#include <gmock/gmock.h>

#include <map>
#include <set>

#include "activities/social/actions/social_practice.h"
#include "core/value/value.h"
#include "practice/social/social_calls.h"
#include "practice/world/result_codes.h"
#include "practice/world/world.h"

namespace velmor::activities {
namespace {

using practice::Deed;

constexpr i64 kMembers[] = {410'000'000'002, 410'000'000'003, 410'000'000'004, 410'000'000'005,
                            410'000'000'009};

// Over visits on which one social request in ten finds the game busy, before or after it acted,
// or loses its reply after the game acted.
TEST_F(SocialPractice, BusyAndLostRepliesNeverSpendTwiceOrPastTheLimits) {
  for (const i64 viewer_id : {practice::kPracticeViewerId, kMembers[0], kMembers[1], kMembers[2],
                              kMembers[3], kMembers[4]}) {
    game.call(viewer_id, "club_join", DynObject{{"circle_id", practice::kFirstClubId}});
  }
  game.account().items[practice::kSpeedNotes] = 60;
  game.account().items[practice::kSmallDrink] = 40;
  catalog.item_catalog = DynObject{{std::to_string(practice::kSmallDrink),
                                    DynObject{{"name", "Small Drink"}, {"sell_price", 30}}}};
  plan = {.request_item = practice::kStaminaNotes, .auto_donate = true};
  api.faults_at_random(0.1, 20261229);

  int sales_asked = 0;
  for (int round = 0; round < 40; ++round) {
    for (const i64 viewer_id : kMembers) {
      game.call(viewer_id, "club_request_item", DynObject{{"item_id", practice::kSpeedNotes}});
    }
    const DynValue club = game.call(kMembers[0], "club_own", DynObject{}).data;
    const DynValue& requests = club["circle_item_request_array"];
    DynArray actions{
        DynObject{{"id", fmt::format("sell-{}", round)},
                  {"kind", "item_sell"},
                  {"args", DynObject{{"item_id", practice::kSmallDrink}, {"count", 1}}}}};
    if (requests.size() > 0) {
      actions.push_back(DynObject{
          {"id", fmt::format("gift-{}", round)},
          {"kind", "club_donate"},
          {"args", DynObject{{"request_id", requests[round % requests.size()]["request_id"]},
                             {"num", 1}}}});
    }
    ++sales_asked;
    queue(actions);
    visit();
    clock.advance(3 * 3600);
  }

  // Each request has one gift of the account a game day at most, however its answers went: a
  // refusal may send it again one by one, but nothing that the game may have taken.
  std::map<std::pair<std::string, std::string>, int> gifts;
  for (const auto& gift : game.ledger().of(Deed::ItemDonated)) {
    if (gift.viewer_id != practice::kPracticeViewerId) continue;
    ++gifts[{social_day_text(static_cast<double>(gift.at)), gift.note}];
  }
  ASSERT_GT(gifts.size(), 10u);
  for (const auto& [request, given] : gifts) {
    EXPECT_EQ(given, 1) << request.first << " request " << request.second;
  }
  for (const auto& refusal : game.ledger().of(Deed::Refused)) {
    EXPECT_NE(refusal.subject, practice::kDonationLimit) << refusal.note;
  }
  EXPECT_LE(game.ledger().total(Deed::ItemSold), sales_asked);
  EXPECT_GT(game.ledger().total(Deed::ItemSold), 0);
}

}  // namespace
}  // namespace velmor::activities
