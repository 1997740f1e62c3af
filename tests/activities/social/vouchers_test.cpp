/*
 * Follows a trainee voucher from finding the option in the catalog, through the guard saved with
 * the queued action, to the exchange with the game. The guard, sell_target, is the voucher count
 * that will be left once the exchange has gone through. It is stored before the exchange is sent,
 * so that a later visit can tell from the held count whether the voucher was already spent. The
 * fixture therefore keeps the saved action and the running copy apart.
 */
#include <gmock/gmock.h>

#include "accounts/state/account_state_file.h"
#include "activities/social/cards/cards.h"
#include "activities/social/cards/vouchers.h"
#include "core/value/value.h"
#include "game/support/fake_game_api.h"
#include "support/support.h"

namespace velmor::activities {
namespace {

using testing::ElementsAre;

// Has to match the key "170" in vouchers_table(), or the held count would belong to a voucher that
// the table does not have.
constexpr i64 kVoucher = 170;

// Exchange 12 stands on both vouchers, one option has no exchange_id, and voucher 171 has no name;
// the lookups below depend on each of these gaps.
DynValue vouchers_table() {
  return R"({"170": {"name": "Trainee Voucher", "options": [
                {"exchange_id": 5, "card_id": 100101, "name": "Alda"},
                {"exchange_id": 12, "card_id": 100201}]},
             "171": {"options": [{"exchange_id": 12, "card_id": 9}, {"card_id": 7}]}})"_json;
}

TEST(VoucherOptions, TheFirstVoucherThatOffersTheExchangeGivesIt) {
  const DynValue table = vouchers_table();
  // The text "12" is matched as a number. Both vouchers offer it, and the answer is the option of
  // 170 with the voucher's id and name added.
  EXPECT_EQ(*voucher_option_find(table, "12"),
            R"({"exchange_id": 12, "card_id": 100201, "item_id": 170,
                "voucher": "Trainee Voucher"})"_json);
  // An option without an exchange_id is found under 0.
  EXPECT_EQ(*voucher_option_find(table, 0),
            R"({"card_id": 7, "item_id": 171, "voucher": ""})"_json);
  EXPECT_FALSE(voucher_option_find(table, 99));
  EXPECT_FALSE(voucher_option_find(table, DynArray{}));
  // Voucher 2 does offer exchange 5, but the malformed options of voucher 1 end the search without
  // a result.
  EXPECT_FALSE(voucher_option_find(
      R"({"1": {"options": 3}, "2": {"options": [{"exchange_id": 5}]}})"_json, 5));
  EXPECT_FALSE(voucher_option_find(R"({"abc": {"options": [{"exchange_id": 5}]}})"_json, 5));
}

TEST(VoucherOptions, TheGuardLandsOnEveryEntryOfTheAction) {
  DynValue state =
      R"({"social_queue": [{"id": "a"}, {"id": "b"}, {"id": "a", "sell_target": 9}, 3]})"_json;
  // Both entries with id a get the value 2, the second in place of its 9; the bare 3 is passed
  // over.
  sell_target_edit(state, "a", 2);
  EXPECT_EQ(
      state["social_queue"],
      R"([{"id": "a", "sell_target": 2}, {"id": "b"}, {"id": "a", "sell_target": 2}, 3])"_json);
  sell_target_edit(state, DynValue(), 1);
  EXPECT_EQ(state["social_queue"][1], R"({"id": "b"})"_json);
}

class VoucherVisit : public testing::Test {
 protected:
  // Starts a new visit with the given number of vouchers. emplace destroys the context before it,
  // so a reference from an earlier call must not be used afterwards.
  SocialActionContext& context(i64 held) {
    api.item_count_set(kVoucher, held);
    catalog.trainee_vouchers = vouchers_table();
    made.emplace(api, false, states, catalog, clock, random);
    made->slug = "main";
    return *made;
  }

  // The saved entry and the copy that runs.
  DynValue queued(DynValue args) {
    DynValue action =
        DynObject{{"id", "v1"}, {"kind", "voucher_redeem"}, {"args", std::move(args)}};
    states.account_state_write("main", DynObject{{"social_queue", DynArray{action}}});
    return action;
  }

  DynValue redeem(i64 held, DynValue args, DynValue sell_target = DynValue()) {
    SocialActionContext& visit = context(held);
    DynValue action = queued(std::move(args));
    // The guard goes on the running copy only, so a guard found later in the stored queue was put
    // there by the run.
    if (!sell_target.is_null()) action.set("sell_target", sell_target);
    EXPECT_TRUE(card_action_run(visit, action));
    return visit.new_log_entries.back();
  }

  game::FakeAccountApi api;
  ManualClock clock{1'798'513'745.5};  // 2026-12-29 03:09:05.5 UTC
  ChaChaRandom random{3};
  TempFolder folder;
  accounts::AccountStateFile states{folder.path(), clock};
  GameCatalog catalog;
  std::optional<SocialActionContext> made;
};

TEST_F(VoucherVisit, AnExchangeLeavesItsGuardBeforeItIsSent) {
  api.reply("voucher_list", R"({"disabled_id_array": [7]})"_json);
  // This runs at the moment the exchange is sent, so it proves that the guard is already on disk
  // by then: 3 held less 1 gives 2.
  api.once("voucher_exchange", [&](const DynValue&) {
    EXPECT_EQ(states.account_state_read("main")["social_queue"][0]["sell_target"], 2);
    return R"({"reward_summary_info": {"add_card_list": [{"card_id": 100101}],
               "add_piece_list": [{"piece_num": 10}]},
               "use_item_info": {"item_id": 170, "number": 2}})"_json;
  });
  const DynValue result = redeem(3, R"({"exchange_id": "5"})"_json);
  EXPECT_EQ(result["message"], "Alda joined the account (+10 shards)");
  EXPECT_EQ(result["ok"], true);
  // The text "5" goes out as a number, current_num is the count before the exchange, and the half
  // second of the clock is cut off.
  EXPECT_EQ(api.sent("voucher_exchange")[0],
            R"({"exchange_id": 5, "count": 1, "current_num": 3,
                "get_list_time": "2026/12/29 03:09:05"})"_json);
  // The held count follows the number named in the answer's use_item_info.
  EXPECT_EQ(api.item_count(kVoucher), 2);
  EXPECT_THAT(made->trainees_gained, ElementsAre(100101));
}

TEST_F(VoucherVisit, AnOwnedTraineeGivesShardsAndTheOptionsCard) {
  api.reply("voucher_list");
  api.reply("voucher_exchange", R"({"reward_summary_info": {"add_card_list": [],
            "add_piece_list": [{"piece_num": 15}, {"piece_num": 5}]}})"_json);
  // An empty add_card_list means the trainee was already owned, and the pieces add up: 15 + 5 =
  // 20. The option has no name, so the message uses the card id.
  EXPECT_EQ(redeem(1, R"({"exchange_id": 12})"_json)["message"],
            "exchanged for trainee 100201 - already owned, so 20 shards");
  // Taken from the option's card_id, since the answer names no card.
  EXPECT_THAT(made->trainees_gained, ElementsAre(100201));
}

TEST_F(VoucherVisit, WhatIsNotSentSaysWhy) {
  struct Case {
    i64 held;
    DynValue args;
    DynValue sell_target;
    std::string message;
  };
  // In the second case 2 are held and the guard is 2, so the voucher counts as spent. Exchange 0
  // in the last case leads to voucher 171, which has no name, hence the plain "voucher" in its
  // message.
  const Case cases[] = {
      {3,
       R"({"exchange_id": 99})"_json,
       {},
       "that trainee is not on a voucher's list in this version"},
      {2, R"({"exchange_id": 5})"_json, 2, "Alda was already redeemed by an earlier visit"},
      {0, R"({"exchange_id": 5})"_json, {}, "no Trainee Voucher left on this account"},
      {0, R"({"exchange_id": 0})"_json, {}, "no voucher left on this account"},
  };
  for (const Case& entry : cases) {
    EXPECT_EQ(redeem(entry.held, entry.args, entry.sell_target)["message"], entry.message);
  }
  // All four are decided without asking the game anything.
  EXPECT_EQ(api.sent(), "");

  api.reply("voucher_list", R"({"disabled_id_array": ["5"]})"_json);
  // With 3 held and a guard of 2.0 nothing has been spent yet, so the visit goes on to the voucher
  // list. There the text "5" still matches exchange 5 and blocks it.
  EXPECT_EQ(redeem(3, R"({"exchange_id": 5})"_json, 2.0)["message"],
            "the game is not offering Alda for this voucher right now");
  // The visit ended before the exchange, so it stored no guard.
  EXPECT_EQ(states.account_state_read("main")["social_queue"][0]["sell_target"], DynValue());
  // A missing exchange_id is an error for the caller and not a logged result.
  EXPECT_EQ(error_of([&] { redeem(3, DynObject{}); }), "KeyError: 'exchange_id'");
}

TEST_F(VoucherVisit, AVisitCutOffAfterTheExchangeNeverSpendsTwice) {
  api.reply("voucher_list");
  // No answer leaves open whether the game carried out the exchange; the saved guard settles that
  // on the next visit.
  api.fail("voucher_exchange",
           game::GameApiError(game::GameApiError::Type::TransportRejected, "no answer"));
  SocialActionContext& visit = context(3);
  const DynValue action = queued(R"({"exchange_id": 5})"_json);
  EXPECT_EQ(error_of([&] { card_action_run(visit, action); }), "TransportRejected: no answer");
  // The game did exchange: the next visit reads 2 vouchers and the saved guard.
  const DynValue saved = states.account_state_read("main")["social_queue"][0];
  // This ends the first visit's context, so visit is no longer valid from here on.
  SocialActionContext& next = context(2);
  card_action_run(next, saved);
  EXPECT_EQ(next.new_log_entries.back()["message"],
            "Alda was already redeemed by an earlier visit");
  // Each call appears once: the second visit stops at the guard, before it reads the list.
  EXPECT_EQ(api.sent(), "voucher_list voucher_exchange");
}

}  // namespace
}  // namespace velmor::activities
