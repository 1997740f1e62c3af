/*
 * Runs picked deletion, plain delete batches and the auto-clean against a fake account API whose
 * answers are scripted beforehand. Picked deletion reads the account's list, drops ids that are
 * protected or unknown and sends the rest. After a refusal or a lost reply it reads the list again
 * to learn what really went. Each test therefore has to script lists and delete replies to match
 * the requests the code will make.
 */
#include "game/api/game_error.h"
#include "game/support/fake_game_api.h"
#include "roster/support/sample_veterans.h"
#include "roster/veterans/auto_clean.h"
#include "roster/veterans/delete_batches.h"
#include "roster/veterans/veteran_deletion.h"
#include "support/support.h"

namespace velmor::roster {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class Deletion : public testing::Test {
 protected:
  Deletion() {
    for (i64 id = 1; id <= 6; ++id) roster.push_back(sample_veteran(id, 1000 * id));
  }

  // The next read of the list shows these.
  void list(std::initializer_list<i64> ids, DynObject extra = {}) {
    DynArray records;
    for (const i64 id : ids) {
      // Id 1 alone carries a card that the names table knows (1001 for 100101), so messages call
      // it Amber and the others go by id. Id 6 is locked.
      records.push_back(DynObject{{"trained_chara_id", id},
                                  {"card_id", id == 1 ? DynValue(100101) : "?"},
                                  {"is_locked", id == 6}});
    }
    extra.set("trained_chara_array", records);
    api.reply("trained_chara_list", extra);
  }

  void lose_reply() {
    api.fail("veteran_delete",
             game::GameApiError(game::GameApiError::Type::TransportRejected, "network error"));
  }

  DynValue delete_picked(const DynArray& ids) {
    return veterans_delete(api, ids, {.roster = roster, .chara_names = names});
  }

  AutoCleanOutcome clean(const AutoCleanOptions& options) {
    return veteran_auto_clean(session, {api, [&] { return roster; }, names}, options, log.sink);
  }

  game::FakeAccountApi api;
  DynArray roster;
  DynValue names = DynObject{{"1001", "Amber"}};
  SessionVeterans session;
  LoggedLines log;
  CapturedLog events;
};

TEST_F(Deletion, SkipsWhatIsProtectedOrUnknownAndReportsTheRest) {
  // The picks "1" and 1.0 are the same veteran and count once. Ids 1 and 2 go out together and are
  // refused, the list still shows both, and each is then sent alone: 1 goes through, 2 is refused
  // and is still in the last list. Id 7 is listed but missing from the roster, hence not-synced; 8
  // and 9 are in neither.
  list({1, 2, 3, 4, 5, 6, 7}, {{"trained_chara_favorite_array", DynArray{5}}});
  api.refuse("veteran_delete", 205);
  list({1, 2, 3, 4, 5, 6, 7});
  api.reply("veteran_delete");
  api.refuse("veteran_delete", 205);
  list({2, 3, 4, 5, 6, 7});
  const DynValue reply = delete_picked({7, "1", 1.0, 2, 5, 6, 8, 9});
  EXPECT_EQ(reply["deleted"], "[1]"_json);
  EXPECT_EQ(reply["failed"][0]["id"], 2);
  EXPECT_EQ(reply["detail"],
            "deleted 1; skipped 1 favorite, 1 locked, 1 not-synced, 2 not-found; 1 failed (the "
            "game refused them)");
  EXPECT_TRUE(events.contains("veterans deleted: [1] (Amber)"));
  EXPECT_TRUE(events.contains("skipped=[(5, 'favorite'), (6, 'locked'),"));
}

TEST_F(Deletion, SendsNothingWithoutIdsARosterOrAList) {
  EXPECT_EQ(delete_picked({1, "x"})["detail"], "Invalid veteran ids");
  EXPECT_EQ(delete_picked({})["detail"], "No veterans selected");
  api.reply("trained_chara_list");
  EXPECT_EQ(delete_picked({1})["success"], false);
  roster.clear();
  EXPECT_EQ(delete_picked({1})["success"], false);
  // Four calls cause one list read: bad ids, an empty choice and an empty roster end before a
  // request is made.
  EXPECT_EQ(api.sent(), "trained_chara_list");
}

TEST_F(Deletion, AStaleRosterDoesNotGiveUpTheLastOfAKind) {
  // The roster still has six veterans, but the list holds id 2 alone, and the protection goes by
  // that list.
  list({2});
  EXPECT_EQ(delete_picked({2})["detail"], "skipped 1 only-of-kind");
}

TEST_F(Deletion, ALostReplyCountsOnlyOnceTheListShowsTheVeteranGone) {
  list({1, 2, 3, 4});
  lose_reply();
  // The list decides after the lost reply: 1 is gone and counts as deleted, 2 is still there and
  // counts as failed without being sent again.
  list({2, 3, 4});
  DynValue reply = delete_picked({1, 2});
  EXPECT_EQ(reply["deleted"], "[1]"_json);
  EXPECT_THAT(reply["failed"][0]["error"].text(),
              HasSubstr("(a network error) and it is still on the account"));

  list({2, 3, 4});
  lose_reply();
  api.reply("trained_chara_list");  // An answer without the list confirms nothing.
  reply = delete_picked({2});
  EXPECT_EQ(reply["count"], 0);
  EXPECT_THAT(reply["failed"][0]["error"].text(), HasSubstr("it may have gone through"));
  EXPECT_EQ(api.sent("veteran_delete").size(), 2);
}

TEST_F(Deletion, ARefusedChunkSendsAgainOnlyWhatTheListStillHolds) {
  list({1, 2, 3, 4, 5, 6});
  api.refuse("veteran_delete", 205);  // Applied all the same.
  list({4, 5, 6});
  DynValue reply = delete_picked({1, 2, 3});
  EXPECT_EQ(reply["deleted"], "[1, 2, 3]"_json);
  EXPECT_EQ(reply["failed"], "[]"_json);
  EXPECT_EQ(api.sent("veteran_delete").size(), 1);

  list({2, 3, 4, 5, 6});
  api.refuse("veteran_delete", 205);  // Applied in part.
  list({3, 4, 5, 6});
  // Id 2 is gone after the refused pair, so 3 is sent alone, refused, and still listed afterwards.
  api.refuse("veteran_delete", 205);
  list({3, 4, 5, 6});
  reply = delete_picked({2, 3});
  EXPECT_EQ(reply["deleted"], "[2]"_json);
  EXPECT_EQ(reply["failed"][0]["id"], 3);
  EXPECT_EQ(api.sent("veteran_delete").back(), "{\"trained_chara_id_array\": [3]}"_json);

  // Alone too: the client sent the delete again after one that landed, and the game refused that.
  list({3, 4, 5, 6});
  api.refuse("veteran_delete", 205);
  list({4, 5, 6});
  reply = delete_picked({3});
  EXPECT_EQ(reply["deleted"], "[3]"_json);
  EXPECT_EQ(reply["failed"], "[]"_json);
  EXPECT_EQ(api.sent("veteran_delete").size(), 4);
}

TEST_F(Deletion, GoesInChunksOfFifty) {
  api.reply_always("veteran_delete");
  // 120 ids make requests of 50, 50 and 20. Repeated ids are not merged at this level, so 120
  // copies of id 1 will do.
  EXPECT_EQ(veteran_delete_batches(api, std::vector<i64>(120, 1)).deleted.size(), 120);
  EXPECT_EQ(api.sent("veteran_delete").at(2)["trained_chara_id_array"].size(), 20);
}

TEST_F(Deletion, TheAutoCleanAccountsForEveryVeteranItSent) {
  session = {.trained_ids = {1, 2}, .baseline_ids = VeteranIds{6}};
  // Veterans 1 to 4 are sent, since 5 is the backup parent and 6 is locked. The chunk of four is
  // refused and split: 1 succeeds, 2 is refused, and the replies for 3 and 4 are lost. The last
  // list lacks 3 but holds 4, so 3 counts as deleted and 4 as not confirmed.
  list({1, 2, 3, 4, 5, 6});
  list({1, 2, 3, 4, 5, 6});
  api.refuse("veteran_delete", 205);
  list({1, 2, 3, 4, 5, 6});
  api.reply("veteran_delete");
  api.refuse("veteran_delete", 205);
  lose_reply();
  lose_reply();
  list({2, 4, 5, 6});
  const AutoCleanOutcome outcome = clean({.run_request = DynObject{{"backup_parent_id", "5"}}});
  EXPECT_THAT(outcome.deleted, ElementsAre(1, 3));
  EXPECT_EQ(outcome.left, 3);
  EXPECT_THAT(session.trained_ids, ElementsAre(2));
  EXPECT_THAT(
      log.lines,
      ElementsAre("[VETERANS] Auto-clean deleted 2 veteran(s): Amber, id 3 (1 refused by the game) "
                  "(1 not confirmed: no answer from the game)",
                  "[VETERANS] The game refused to delete: #2 (API error 205 on veteran_delete)",
                  "[VETERANS] No answer came back from the game for: #4 (a network error; it is "
                  "still on the account)"));
}

TEST_F(Deletion, ALoopsOwnChoiceCannotOverruleTheProtections) {
  const auto choosing = [](std::vector<i64> ids) {
    return BoxFullChooser{.choose = [=](auto&&...) { return BoxFullChooser::Choice{ids, "mine"}; }};
  };
  list({1, 2, 3, 4, 5, 6}, {{"trained_chara_favorite_array", DynArray{3}}});
  // The chosen ids meet different barriers: 1 is kept by the options, 2 by the loop's keeper, 3 is
  // a favorite, 6 is locked and 9 is unknown.
  clean({.kept_ids = {1},
         .box_full_chooser = choosing({1, 2, 3, 6, 9}),
         .loop_keeper = [](auto&&...) { return VeteranIds{2}; }});
  clean({.box_full_chooser = choosing({})});
  roster.clear();
  clean({});
  EXPECT_THAT(api.sent("veteran_delete"), IsEmpty());
  EXPECT_THAT(log.lines, ElementsAre("mine", HasSubstr("Auto-clean skipped")));
}

}  // namespace
}  // namespace velmor::roster
