/*
 * Runs queued card and voucher actions through a whole queue run against a simulated game. A test
 * writes the queue into the account state under "main", run works through it, and messages reads
 * the log that was saved. The texts are then held against the game's own ledger, so that a result
 * cannot claim something the game did not do.
 */
#include <gmock/gmock.h>

#include "accounts/state/account_state_file.h"
#include "accounts/store/game_account_store.h"
#include "activities/social/queue/social_queue_run.h"
#include "core/value/value.h"
#include "data/support/practice_data.h"
#include "practice/game/game.h"
#include "roster/support/practice_account.h"

namespace velmor::activities {
namespace {

using practice::Deed;

class PracticeCards : public testing::Test {
 protected:
  void SetUp() override {
    // Passes these calls on to the simulated game. The handler copies key because the loop
    // variable is gone by the time a call arrives.
    for (const std::string key :
         {"load", "card_limit_break", "card_level_up", "voucher_list", "voucher_exchange"}) {
      api.always(key,
                 [this, key](const DynValue& arguments) { return api.forward(key, arguments); });
    }
  }

  // The queue runs as a visit runs it, without any daily upkeep.
  void run() {
    // Loads the home reply anew at each run, so a second run starts from the account as the first
    // one left it.
    const GameCatalog catalog = game_catalog_load(data.base);
    const SocialVisitServices services{
        .states = states, .accounts = store, .catalog = catalog, .clock = clock};
    ChaChaRandom random{1};
    social_queue_run(services, api, api.load(), "main", AccountVisitPlan{}, {.random = &random});
  }

  // Reads the saved state, not memory, so it shows what a later visit would find.
  DynArray messages() {
    DynArray texts;
    const DynValue state = states.account_state_read("main");
    for (const DynValue& entry : state["social_log"].items()) {
      texts.push_back(entry["message"]);
    }
    return texts;
  }

  data::PracticeData data;
  ManualClock clock;
  // Members are built in this order: the game needs the clock, the API needs the game, and the
  // state file, seal and store need the folder.
  practice::Game game{1, clock};
  practice::Account& account = game.account();
  roster::PracticeAccountApi api{game};
  TempFolder folder;
  accounts::AccountStateFile states{folder.path(), clock};
  game::SecretSealer sealer{UserSeal(folder / "seal.key")};
  accounts::GameAccountStore store{folder.path(), sealer, clock};
};

TEST_F(PracticeCards, TheQueuedCardAndVoucherActionsSpendWhatTheirResultsSay) {
  const int card_id = account.supports.begin()->first;
  // No limit breaks, no exp and two spare copies: the two copies pay for the step from 0 to 2 in
  // the text below.
  account.supports[card_id] = 0;
  account.social.cards[card_id] = {.exp = 0, .stock = 2};
  // Asks the game directly for an exchange it offers, so the test does not depend on a fixed id.
  const DynValue vouchers = api.forward("voucher_list");
  const DynValue exchange = vouchers["exchange_info_array"][0]["exchange_id"];
  states.account_state_write(
      "main", DynObject{{"social_queue",
                         DynArray{DynObject{{"id", "u"},
                                            {"kind", "card_upgrade"},
                                            {"args", DynObject{{"support_card_id", card_id}}}},
                                  DynObject{{"id", "v"},
                                            {"kind", "voucher_redeem"},
                                            {"args", DynObject{{"exchange_id", exchange}}}}}}});
  run();

  const DynArray texts = messages();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_THAT(py_str(texts[0]), testing::HasSubstr(": limit break 0 -> 2; Lv1 -> Lv"));
  EXPECT_THAT(py_str(texts[1]), testing::StartsWith("exchanged for "));
  // Both limit breaks go out as one call, hence one deed.
  EXPECT_EQ(game.ledger().count(Deed::CardLimitBroken), 1);
  EXPECT_EQ(game.ledger().count(Deed::CardLevelledUp), 1);
  EXPECT_EQ(game.ledger().count(Deed::VoucherExchanged), 1);
  EXPECT_EQ(game.ledger().count(Deed::Refused), 0);
  EXPECT_EQ(states.account_state_read("main")["social_queue"], DynArray{});

  // Run again from a copy of the queue the kill left: the voucher's guard holds.
  DynValue again = states.account_state_read("main");
  again.set("social_queue", DynArray{DynObject{{"id", "v"},
                                               {"kind", "voucher_redeem"},
                                               {"args", DynObject{{"exchange_id", exchange}}},
                                               {"sell_target", 1}}});
  states.account_state_write("main", again);
  run();
  EXPECT_THAT(py_str(messages().back()),
              testing::EndsWith("was already redeemed by an earlier visit"));
  // The count stays at 1, so the second run did not spend another voucher.
  EXPECT_EQ(game.ledger().count(Deed::VoucherExchanged), 1);
}

// The game's reward summary tells a trainee who is new from one who is owned, and so do the texts.
TEST_F(PracticeCards, AVoucherSaysWhetherItsTraineeJoinedOrWasOwned) {
  const DynValue vouchers = api.forward("voucher_list");
  const DynValue option = vouchers["exchange_info_array"][0];
  const int trainee = option["card_id"].as_int().value_or(0);
  // Without this the trainee might be owned from the start and the first text would not say that
  // she joined.
  account.trainees.erase(trainee);
  // Both entries redeem the same exchange but have different ids, so the second is a new action
  // and not a repeat of the first. It finds the trainee owned.
  const auto redeem = [&](std::string_view id) {
    return DynObject{{"id", id},
                     {"kind", "voucher_redeem"},
                     {"args", DynObject{{"exchange_id", option["exchange_id"]}}}};
  };
  states.account_state_write("main",
                             DynObject{{"social_queue", DynArray{redeem("new"), redeem("owned")}}});
  run();

  const DynArray texts = messages();
  ASSERT_EQ(texts.size(), 2u);
  const std::string joined = py_str(texts[0]);
  // Takes the name from the first text to check the second with it. If the phrase were missing,
  // the label would be the whole text and the next check would fail.
  const std::string label = joined.substr(0, joined.find(" joined the account"));
  EXPECT_EQ(joined, label + " joined the account (+10 shards)");
  EXPECT_EQ(py_str(texts[1]), "exchanged for " + label + " - already owned, so 10 shards");
  EXPECT_TRUE(account.trainees.contains(trainee));
  EXPECT_EQ(game.ledger().count(Deed::VoucherExchanged), 2);
  EXPECT_EQ(game.ledger().count(Deed::Refused), 0);
}

}  // namespace
}  // namespace velmor::activities
