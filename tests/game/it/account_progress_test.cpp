#include "game/api/account_progress.h"
#include "game/client/it_game_client.h"
#include "support/support.h"

namespace velmor::game {
namespace {

TEST(AccountProgress, WhatIsLearnedOutlivesTheProgramInTheOrderItWasLearned) {
  TempFolder folder;
  const Path file = folder / "progress.json";
  {
    AccountProgress progress(file);
    progress.pair_point_set({7, 2, 1}, 5);
    progress.pair_point_set({7, 1, 2}, -3);
    progress.account_offset_set(7, 2);
    progress.resume_index_store({7, 1, 2}, 4, 3);
    EXPECT_TRUE(progress.idle_tp_accept(20));
    EXPECT_FALSE(progress.idle_tp_accept(20));
    EXPECT_FALSE(progress.idle_tp_accept(0));
  }
  EXPECT_EQ(folder.read("progress.json"),
            R"({"version":4,"pairs":{"7:2:1":5,"7:1:2":-3},"accounts":{"7":2},)"
            R"("progress":{"7:1:2":7},"idle_tp_accepted":20})");
  AccountProgress again(file);
  EXPECT_EQ(again.pair_point({7, 1, 2}), -3);
  EXPECT_EQ(again.resume_index({7, 1, 2}), 7);
  EXPECT_EQ(again.idle_tp_accepted(), 20);
  EXPECT_FALSE(again.pair_known({8, 1, 2}));
}

TEST(AccountProgress, AForgottenCostIsSavedOnceAndForgettingAgainWritesNothing) {
  TempFolder folder;
  AccountProgress progress(folder / "progress.json");
  progress.idle_tp_accept(45);
  EXPECT_EQ(progress.idle_tp_forget(), 45);
  EXPECT_THAT(folder.read("progress.json"), testing::EndsWith(R"("idle_tp_accepted":null})"));
  folder.write("progress.json", "kept");
  EXPECT_EQ(progress.idle_tp_forget(), std::nullopt);
  EXPECT_EQ(folder.read("progress.json"), "kept");
}

TEST(AccountProgress, AnUnreadableRecordIsNeverWrittenOver) {
  const CapturedLog log;
  TempFolder folder;
  folder.write("progress.json", "{not json");
  AccountProgress progress(folder / "progress.json");
  EXPECT_FALSE(progress.idle_tp_accepted().has_value());
  progress.idle_tp_accept(30);
  EXPECT_EQ(folder.read("progress.json"), "{not json");
  EXPECT_EQ(progress.idle_tp_accepted(), 30);
}

TEST(AccountProgress, ARecordOfAnotherVersionIsNotTaken) {
  TempFolder folder;
  folder.write("progress.json", R"({"version": 3, "idle_tp_accepted": 20})");
  EXPECT_FALSE(AccountProgress(folder / "progress.json").idle_tp_accepted().has_value());
}

TEST(ItTpCost, TheCandidatesOfARefusedCostComeInOrderOfFirstAppearance) {
  EXPECT_EQ(it_tp_cost_candidates_of(60, 100, 1), (std::vector<i64>{60, 200, 100, 50}));
  EXPECT_EQ(it_tp_cost_candidates_of(std::nullopt, -5, 0), std::vector<i64>{});
  EXPECT_EQ(it_tp_cost_candidates_of(std::nullopt, 30, 64), (std::vector<i64>{30, 15, 60}));
}

}  // namespace
}  // namespace velmor::game
