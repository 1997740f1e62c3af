// The career start against the practice game.
#include "career/start/career_start.h"

#include "career/start/career_clock.h"
#include "career/start/start_record.h"
#include "career/start/start_send.h"
#include "career/support/practice_account.h"

namespace velmor::career {
namespace {

using practice::Deed;
using practice::FaultKind;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

struct CareerStart : PracticeAccount {
  // "started", or the refusal.
  std::string start(StartMode mode = {}) {
    answer = career_start(context, request, mode);
    return answer["success"].truthy() ? "started" : answer["detail"].text();
  }

  void borrow_a_parent_in_place_of_the_second() {
    request.backup_parent_id = std::exchange(request.parent_id_2, 0);
    request.rental_viewer_id = request.friend_viewer_id;
    request.rental_trained_chara_id = 999'999;
  }

  StartContext context{setup()};
  DynValue answer;
};

TEST_F(CareerStart, IsAcceptedAtOnceAndNoted) {
  EXPECT_GT(succession_point_compute(context, request), 0);
  ASSERT_EQ(start(), "started");
  EXPECT_THAT(ledger().refusals(), IsEmpty());
  EXPECT_EQ(answer["result"]["data"]["chara_info"]["card_id"], request.card_id);
  EXPECT_EQ(context.note.lock()->run_info["deck"], DynValue(request.support_card_ids));
  EXPECT_EQ(career_clock_started_at(settings), clock.now());

  EXPECT_THAT(start(), StartsWith("An active career was found"));
  EXPECT_EQ(ledger().count(Deed::CareerStarted), 1);
}

TEST_F(CareerStart, ARefusalOfOurOwnSendsNoStartAndBuysNoTp) {
  edit_preset(R"({"allow_recover_tp": 3})"_json);
  set_tp(0);
  const RunCareerRequest ready = request;
  const std::pair<std::function<void()>, const char*> cases[] = {
      {[&] { request.friend_card_id = 0; }, "Friend support card is required"},
      {[&] { request.friend_card_id = request.support_card_ids[0]; }, "already in selected deck"},
      {[&] { request.parent_id_2 = 0; }, "Only one parent is selected"},
      {[&] { request.parent_id_2 = 777; }, "#777 is no longer on your account, so the game"},
      {[&] {
         request.card_id = account().veterans.front().card_id;
         request.parent_id_1 = account().veterans.front().id;
       },
       "same character as"},
      {[&] { request.friend_card_id = 39999; }, "was not offered in 24 re-rolls"}};
  for (const auto& [spoil, refusal] : cases) {
    request = ready;
    spoil();
    EXPECT_THAT(start(), HasSubstr(refusal));
  }
  request = ready;
  EXPECT_EQ(start({.preview = true}), "started");
  EXPECT_EQ(answer["payload"]["start_chara"]["card_id"], request.card_id);
  EXPECT_THAT(ledger().refusals(), IsEmpty());
  EXPECT_EQ(ledger().count(Deed::CaratsSpent) + ledger().count(Deed::CareerStarted), 0);
}

TEST_F(CareerStart, SpendsNothingOnTpByDefault) {
  set_tp(12);
  EXPECT_EQ(start(), "Not enough TP: 12/30");
  EXPECT_EQ(ledger().count(Deed::CaratsSpent) + ledger().count(Deed::ItemSpent), 0);
  EXPECT_EQ(context.note.lock()->tp_shortfall->preset_name, "Plain");
}

TEST_F(CareerStart, ARefillWhoseReplyIsLostIsNotPaidTwice) {
  edit_preset(R"({"allow_recover_tp": 3})"_json);
  set_tp(5);
  inject({.endpoint = "tp_refill_carats", .kind = FaultKind::LoseReply});
  EXPECT_EQ(start(), "started");
  EXPECT_EQ(ledger().count(Deed::CaratsSpent), 1);
  EXPECT_THAT(ledger().refusals(), IsEmpty());
}

TEST_F(CareerStart, BuysNoTpOnAFigureThatCouldNotBeRead) {
  edit_preset(R"({"allow_recover_tp": 3})"_json);
  accounts.dashboard.lock()->snapshot.account_data.set("tp_info", R"({"current_tp": 0})"_json);
  inject({.endpoint = "load", .code = 9999});
  EXPECT_EQ(start(), "started");
  EXPECT_EQ(ledger().count(Deed::CaratsSpent), 0);
}

TEST_F(CareerStart, BorrowsTheChosenCardFromWhoeverLendsItAndKeepsTheChoice) {
  request.friend_viewer_id = 42;
  ASSERT_EQ(start(), "started");
  EXPECT_NE(request.friend_viewer_id, 42);
  EXPECT_EQ(request.chosen_friend, FriendCard(42, request.friend_card_id));
}

TEST_F(CareerStart, BorrowsAnotherCardForATraineeWhoIsTheChosenCardsCharacter) {
  for (const auto& [id, card] : data.service.current()->support_card_charas) {
    if (card.chara == request.card_id / 100) request.friend_card_id = std::stoll(id);
  }
  const FriendCard chosen = request.friend_card();
  ASSERT_EQ(start(), "started");
  EXPECT_TRUE(log.contains("is the trainee's own character - borrowing"));
  EXPECT_EQ(request.chosen_friend, chosen);
}

TEST_F(CareerStart, ExplainsTheGamesRefusals) {
  const std::pair<int, const char*> cases[] = {{2511, "Max Capacity or full"},
                                               {2051, "Max Capacity or full"},
                                               {525, "Ensure you have enough TP"},
                                               {1453, "not following its owner"},
                                               {2510, "Data mismatch"},
                                               {205, "Data mismatch"},
                                               {102, "Error 102 (State Mismatch)"}};
  for (const auto& [code, explanation] : cases) {
    inject({.endpoint = "career_start", .code = code, .times = -1});
    EXPECT_THAT(start(), HasSubstr(explanation)) << code;
    server.backstage()->faults.clear();
  }
  inject({.endpoint = "career_start", .code = 2010});
  EXPECT_THAT(error_of([&] { start(); }), HasSubstr("API error 2010"));
}

TEST_F(CareerStart, ARefusedBorrowGivesWayToTheBackupParent) {
  borrow_a_parent_in_place_of_the_second();
  const i64 backup = request.backup_parent_id;
  inject({.endpoint = "career_start", .code = 1453});
  ASSERT_EQ(start(), "started");
  EXPECT_EQ(request.parent_id_2, backup);
  EXPECT_EQ(request.substituted_backup_parent_id, backup);
  EXPECT_EQ(context.rental_tally.borrows_today(context.rental_tally_path()), 0);
}

TEST_F(CareerStart, AnEventOptionWithoutItsEventIsDroppedFromRequestAndPreset) {
  edit_preset(R"({"difficulty": 403, "event_boost": true})"_json);
  request.difficulty_id = kEventDifficultyId;
  request.is_boost = 1;
  request.use_tp = kBoostedStartTp;
  ASSERT_EQ(start(), "started");
  EXPECT_EQ(ledger().total(Deed::TpSpent), kStartTp);
  EXPECT_EQ(*presets.get_cached("Plain"), R"({"name": "Plain", "difficulty": 0,
      "event_boost": false, "use_event_boost": true})"_json);
}

TEST_F(CareerStart, AWrongSuccessionPointIsCorrected) {
  game::CareerStartRecord record = start_record_build(context, request, {}, {});
  const i64 right = std::exchange(record.succession_point, record.succession_point + 2);
  record.succession_rank_point = 1;
  career_start_global(context, record);
  EXPECT_TRUE(log.contains(fmt::format("Start point corrected: {} -> {}", right + 2, right)));
}

}  // namespace
}  // namespace velmor::career
