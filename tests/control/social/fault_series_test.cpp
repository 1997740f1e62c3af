#include <gmock/gmock.h>

#include "career/support/practice_account.h"
#include "control/social/social_visits.h"
#include "core/value/value.h"
#include "game/client/live_api.h"
#include "practice/social/social_calls.h"

namespace velmor::control {
namespace {

using practice::Deed;
using practice::FaultKind;

constexpr int kSmallDrink = 11;

// Visits of the practice founder over the real client, each of its social requests meeting a busy
// answer before or after the game acted, or a reply lost after it acted, one time in ten.
class FaultSeries : public career::PracticeAccount {
 protected:
  void SetUp() override {
    auto backstage = server.backstage();
    practice::social_edit(backstage->game.state(), backstage->game.account(),
                          DynObject{{"items", DynObject{{std::to_string(kSmallDrink), 40}}}},
                          clock.now());
    for (const std::string_view endpoint :
         {"item_sell", "club_request_item", "card_limit_break", "profile_comment_set"}) {
      for (const auto& [kind, code] :
           {std::pair{FaultKind::Refuse, 208}, std::pair{FaultKind::RefuseApplied, 208},
            std::pair{FaultKind::LoseReply, 0}}) {
        backstage->faults.add({.endpoint = std::string(endpoint),
                               .kind = kind,
                               .code = code,
                               .times = -1,
                               .percent = 10});
      }
    }
  }
  std::string slug() { return accounts.store.account_slug_for_viewer(account().viewer_id); }

  void visit(int round) {
    accounts.states.account_state_update(slug(), [&](DynValue& state) {
      DynValue& queue = state.slot("social_queue");
      queue.push(DynObject{{"id", fmt::format("sell-{}", round)},
                           {"kind", "item_sell"},
                           {"args", DynObject{{"item_id", kSmallDrink}, {"count", 1}}}});
      queue.push(DynObject{{"id", fmt::format("bio-{}", round)},
                           {"kind", "profile_set"},
                           {"args", DynObject{{"field", "bio"}, {"comment", "hello"}}}});
    });
    game::LiveAccountApi api(game.client, game::PacingArea::Social);
    try {
      social.run(api, api.load(), slug(), std::nullopt, {}, {});
    } catch (const Error&) {
      // A lost home load or a failed visit: the next round tries again.
    }
    clock.advance(3600);
  }

  SocialVisits social{
      {.states = accounts.states, .accounts = accounts.store, .settings = settings, .clock = clock},
      activities::game_catalog_load(data.base)};
};

TEST_F(FaultSeries, NoActionThatIsNotSentAgainIsCarriedOutTwice) {
  constexpr int kRounds = 12;
  for (int round = 0; round < kRounds; ++round) visit(round);
  // Every sale was queued once and is never sent twice, whatever the game answered.
  i64 sold = 0;
  for (const auto& entry : ledger().of(Deed::ItemSold)) sold += entry.subject == kSmallDrink;
  EXPECT_LE(sold, kRounds);
  EXPECT_LE(ledger().count(Deed::ItemSold), static_cast<size_t>(kRounds));
  const DynValue state = accounts.states.account_state_read(slug());
  for (const DynValue& entry : state["social_queue"].items()) {
    EXPECT_NE(entry["kind"], "item_sell") << "a sale never waits for another try";
  }
  EXPECT_GT(ledger().count(Deed::ItemSold), 0u);
  EXPECT_GT(ledger().count(Deed::ProfileSet), 0u);
}

}  // namespace
}  // namespace velmor::control
