/*
 * Sends club gifts, in bulk and one by one, through a scripted game API and checks what each
 * outcome leaves behind. A gift changes the held items, the club page in the context and the set
 * of tried requests, and that set is also written to the account state file. The tests tell apart
 * a refusal, after which a request may be tried again, and a lost answer, after which it may not.
 */
#include <gmock/gmock.h>

#include "accounts/state/account_state_file.h"
#include "activities/social/club/donation_send.h"
#include "activities/social/queue/social_visit_context.h"
#include "core/json/json.h"
#include "game/support/fake_game_api.h"
#include "support/support.h"

namespace velmor::activities {
namespace {

constexpr i64 kOwn = 1;

DynValue json(std::string_view text) { return json_loads_value(text); }

class DonationSend : public testing::Test {
 protected:
  // Sets up account 1 with five of item 80 and collects log lines as "level text", so that tests
  // can compare wording and level together.
  DonationSend() {
    context.viewer_id = kOwn;
    api.held.items[80] = 5;
    context.log = [this](std::string_view level, std::string_view line) {
      lines.push_back(fmt::format("{} {}", level, line));
    };
  }
  // Each candidate gives 2 of item 80, so two requests use 4 of the 5 held.
  std::vector<DonationCandidate> candidates(std::initializer_list<i64> request_ids) {
    std::vector<DonationCandidate> list;
    for (const i64 id : request_ids) {
      list.push_back({DynObject{{"request_id", id}, {"item_id", 80}}, 2});
    }
    return list;
  }

  game::FakeAccountApi api;
  ManualClock clock;
  TempFolder folder;
  accounts::AccountStateFile states{folder.path(), clock};
  GameCatalog catalog;
  ChaChaRandom random{1};
  SocialVisitContext context{api, false, states, catalog, clock, random};
  std::vector<std::string> lines;
};

TEST_F(DonationSend, TheBulkGiftCountsOnlyTheAccountsNewRecordsOfTheRequestsSent) {
  // Record 70 is the account's own gift from before and has to be told from the new ones; 90
  // belongs to a request that is not sent.
  context.own_club_page = json(R"({"daily_donated_count": 5, "circle_item_donate_array": [
      {"request_id": 7, "viewer_id": 1, "donate_id": 70, "item_num": 1},
      {"request_id": 9, "viewer_id": 2, "donate_id": 90, "item_num": 1}]})");
  api.reply("club_donate_bulk", json(R"({"daily_donated_count": 7, "circle_item_donate_array": [
      {"request_id": 7, "viewer_id": 1, "donate_id": 70, "item_num": 1},
      {"request_id": 7, "viewer_id": 1, "donate_id": 71, "item_num": 2},
      {"request_id": 8, "viewer_id": 1, "donate_id": 80, "item_num": 2},
      {"request_id": 8, "viewer_id": 3, "donate_id": 81, "item_num": 2},
      {"request_id": 6, "viewer_id": 1, "donate_id": 60, "item_num": 2}]})"));
  // Of the answer's five records, 70 is old, 81 is another member's and 60 is for a request not
  // sent. That leaves 71 and 80, so 2 donations.
  const BulkOutcome outcome = club_bulk_donate(context, candidates({7, 8}));
  ASSERT_TRUE(std::holds_alternative<BulkDone>(outcome));
  EXPECT_EQ(std::get<BulkDone>(outcome).donations, 2);
  // Both entries carry the 5 held before the gift, although they draw on the same item.
  EXPECT_EQ(api.sent("club_donate_bulk")[0], json(R"({"request_id_array": [7, 8],
      "client_item_data_array": [{"item_id": 80, "number": 5}, {"item_id": 80, "number": 5}]})"));
  // 5 held less 2 for each of the two gifts.
  EXPECT_EQ(api.held.items[80], 1);
  EXPECT_EQ(context.tried_ids, (std::set<i64>{7, 8}));
  // The records of the other request stay in front; the answer's follow.
  const DynValue& records = (*context.own_club_page)["circle_item_donate_array"];
  // The kept record 90 and the answer's five make 6; the page's own copy of 70 is replaced by the
  // answer's.
  ASSERT_EQ(records.size(), 6u);
  EXPECT_EQ(records[0]["donate_id"], 90);
  EXPECT_EQ((*context.own_club_page)["daily_donated_count"], 7);
}

TEST_F(DonationSend, ARefusalLeavesTheRequestsToSingleGiftsAndALostAnswerMarksThemTried) {
  api.refuse("club_donate_bulk", 3103);
  EXPECT_TRUE(std::holds_alternative<BulkNotDone>(club_bulk_donate(context, candidates({7, 8}))));
  EXPECT_TRUE(context.tried_ids.empty());
  EXPECT_THAT(lines, testing::ElementsAre("debug Club: the bulk donation was refused (3103) - "
                                          "donating request by request."));

  // No answer came back, so the gift may have gone through: the outcome is BulkDone with 0
  // donations, and both requests count as tried.
  api.fail("club_donate_bulk",
           game::GameApiError(game::GameApiError::Type::TransportRejected, "Network error"));
  const BulkOutcome lost = club_bulk_donate(context, candidates({7, 8}));
  EXPECT_EQ(std::get<BulkDone>(lost).donations, 0);
  EXPECT_EQ(context.tried_ids, (std::set<i64>{7, 8}));
  EXPECT_TRUE(context.items_changed);
  EXPECT_EQ(lines.back(),
            "warning Club: the bulk donation's answer was lost (Network error) - not "
            "retried today.");
  EXPECT_TRUE(std::holds_alternative<BulkNotDone>(club_bulk_donate(context, candidates({7}))));
}

TEST_F(DonationSend, ASingleGiftNeverGivesMoreThanIsHeld) {
  api.held.items[80] = 1;
  // The context has no club page yet, so the one given by club_own is used; its record of request
  // 3 is still there next to the new one at the end.
  api.reply("club_own", json(R"({"circle_item_donate_array": [{"request_id": 3}]})"));
  api.reply("club_donate", json(R"({"daily_donated_count": 1, "circle_item_donate_array": [
      {"request_id": 7, "item_num": 1}]})"));
  const DynValue request = json(R"({"request_id": 7, "item_id": 80})");
  // 3 are asked for but 1 is held, so item_num is 1 and the held count falls to 0.
  EXPECT_EQ(club_donation_send(context, request, 3), SendOutcome::Given);
  EXPECT_EQ(api.sent("club_donate")[0],
            json(R"({"request_id": 7, "item_num": 1, "client_own_num": 1})"));
  EXPECT_EQ(api.held.items[80], 0);
  EXPECT_EQ((*context.own_club_page)["circle_item_donate_array"].size(), 2u);
  // None are held by now and this request has no id; the result is NothingToGive, not an
  // exception.
  EXPECT_EQ(club_donation_send(context, json(R"({"item_id": 80})"), 2), SendOutcome::NothingToGive);
}

// A visit stores its results when it ends; the requests it gives to are stored before each gift
// goes out, so that a visit killed after the gift does not give it again at the next.
TEST_F(DonationSend, EachGiftIsStoredAsTriedBeforeItGoesOut) {
  // The slug names the account whose state is written, and today becomes the day stored beside the
  // ids.
  context.slug = "own";
  context.today = "2026-03-17";
  const auto stored_tried = [&] { return states.account_state_read("own")["club_donate_tried"]; };
  api.fail("club_donate",
           game::GameApiError(game::GameApiError::Type::TransportRejected, "Network error"));
  // Unlike the bulk gift, a single gift lets the lost answer through as an exception; 7 is in the
  // file all the same.
  EXPECT_THROW(club_donation_send(context, DynObject{{"request_id", 7}, {"item_id", 80}}, 1),
               game::GameApiError);
  EXPECT_EQ(stored_tried(), json(R"({"day": "2026-03-17", "ids": [7]})"));

  // A bulk gift the game refused is tried again request by request; one whose answer is lost
  // is not.
  api.refuse("club_donate_bulk", 3103);
  EXPECT_TRUE(std::holds_alternative<BulkNotDone>(club_bulk_donate(context, candidates({8, 9}))));
  EXPECT_EQ(stored_tried()["ids"], json("[7]"));
  api.fail("club_donate_bulk",
           game::GameApiError(game::GameApiError::Type::TransportRejected, "Network error"));
  club_bulk_donate(context, candidates({8, 9}));
  EXPECT_EQ(stored_tried()["ids"], json("[7, 8, 9]"));
}

}  // namespace
}  // namespace velmor::activities
