#include "core/ranges.h"
#include "core/time/date_time.h"
#include "practice/account/veterans.h"
#include "practice/account/wallet.h"
#include "practice/independent/idle_calls.h"
#include "practice/independent/idle_rules.h"
#include "practice/state/archive.h"
#include "practice/support/game_fixture.h"
#include "practice/support/idle_start.h"

namespace velmor::practice {
namespace {

class IdleRulesTest : public GameTest {
 protected:
  DynValue start_request(int scenario_id = kUraFinale) {
    return idle_start_request(game, scenario_id);
  }

  Reply bank() {
    const Reply sparks = ask("factor_select");
    EXPECT_EQ(sparks.code, kSuccess);
    return ask("finish_career", DynObject{{"is_force_delete", false}, {"factor_lottery_id", 1}});
  }
};

TEST_F(IdleRulesTest, ASessionRunsOnTheGamesClockAndIsBankedAsAVeteran) {
  const size_t veterans = account.veterans.size();
  const Reply started = ask("it_start", start_request());
  ASSERT_EQ(started.code, kSuccess) << ledger.entries.back().note;
  EXPECT_EQ(ledger.total(Deed::TpSpent), kIdleTpCost);
  EXPECT_EQ(ledger.count(Deed::IdleStarted), 1);
  EXPECT_EQ(ledger.count(Deed::CareerStarted), 0);

  // The times are written in the game's zone, nine hours ahead of the clock's UTC.
  const DynValue progress = ask("it_status").data["progress_info"];
  EXPECT_EQ(
      progress["start_time"],
      DynValue(format_time(utc_time_of(clock.now() + kIdleZoneSeconds), "%Y-%m-%d %H:%M:%S")));
  EXPECT_LT(progress["chara_info"]["turn"].as_int().value_or(0), 78);
  EXPECT_EQ(ask("exec_command", DynObject{{"command_type", 1}}).code, kWrongState);
  EXPECT_EQ(ask("it_end").code, kIdleNotOver);
  EXPECT_EQ(ask("finish_career", DynObject{{"is_force_delete", false}}).code, kWrongState);

  clock.advance(kIdleSessionSeconds);
  EXPECT_EQ(ask("it_status").data["progress_info"]["chara_info"]["turn"], 78);
  const Reply ended = ask("it_end");
  ASSERT_EQ(ended.code, kSuccess);
  EXPECT_EQ(ended.data["end_info"]["chara_info"]["turn"], 78);
  EXPECT_GT(ended.data["end_info"]["chara_info"]["rank_score"].as_int().value_or(0), 0);
  ASSERT_EQ(bank().code, kSuccess);
  EXPECT_EQ(account.veterans.size(), veterans + 1);
  EXPECT_EQ(ledger.count(Deed::IdleBanked), 1);
  EXPECT_FALSE(account.idle.has_value());
  EXPECT_EQ(ask("it_status").data, "{}"_json);
  EXPECT_EQ(ask("finish_career", DynObject{{"is_force_delete", false}}).code, kWrongState);
}

TEST_F(IdleRulesTest, EachBrokenTermOfAStartHasItsCode) {
  struct Case {
    std::string_view name;
    std::function<void(DynValue&)> change;
    int code;
  };
  const std::vector<Case> cases{
      {"TP short", [&](DynValue&) { set_tp(account, 10, game.now()); }, kIdleTpShort},
      {"a cost not in force",
       [&](DynValue&) {
         account.idle_rules = {.campaign_cost = 20, .campaign_until = game.now() + 3600};
       },
       kNotEnoughTp},
      {"an ended boost",
       [](DynValue& request) {
         request.slot("single_mode_start_common")
             .slot("start_chara")
             .set("selected_difficulty_info", DynObject{{"is_boost", 1}});
       },
       kBoostEnded},
      {"a closed window", [&](DynValue&) { account.idle_rules.closed_scenarios = {kUraFinale}; },
       kIdleWindowClosed},
      {"a full box",
       [&](DynValue&) { account.veteran_capacity = static_cast<int>(account.veterans.size()); },
       kVeteranBoxFull},
      {"a career on the account",
       [&](DynValue&) {
         idle_control(game, kPracticeViewerId, DynObject{{"hand_career", 12}});
       },
       kWrongState},
      {"an Agenda without its objectives",
       [](DynValue& request) { request.slot("start_info").set("race_array", DynArray{}); },
       kIllegalRequest},
      {"a card not on offer",
       [](DynValue& request) {
         request.slot("single_mode_start_common")
             .slot("start_chara")
             .slot("friend_support_card_info")
             .set("support_card_id", 1);
       },
       kIllegalRequest},
  };
  for (const Case& row : cases) {
    const int tp = account.tp;
    const int capacity = account.veteran_capacity;
    DynValue request = start_request();
    row.change(request);
    EXPECT_EQ(ask("it_start", request).code, row.code) << row.name;
    EXPECT_FALSE(account.idle.has_value()) << row.name;
    account.career.reset();
    account.idle.reset();
    account.idle_rules = {};
    account.tp = tp;
    account.veteran_capacity = capacity;
  }
  EXPECT_EQ(ledger.count(Deed::IdleStarted), 0);
  EXPECT_EQ(ledger.count(Deed::TpSpent), 0);
}

TEST_F(IdleRulesTest, OnlyTheParentsOwnSuccessionPointIsTaken) {
  DynValue request = start_request();
  const int own = static_cast<int>(
      request["single_mode_start_common"]["current_succession_rank_point"].as_int().value_or(0));
  for (const int wrong : {own - 1, own + 1}) {
    request.slot("single_mode_start_common").set("current_succession_rank_point", wrong);
    const int code = ask("it_start", request).code;
    EXPECT_TRUE(code == kWrongState || code == kIllegalRequest || code == kStaleBalance) << code;
  }
  request.slot("single_mode_start_common").set("current_succession_rank_point", own);
  EXPECT_EQ(ask("it_start", request).code, kSuccess);
}

TEST_F(IdleRulesTest, AnEndScreenOpenedInTheGameHidesTheCareerUntilItIsCollectedThere) {
  ASSERT_EQ(ask("it_start", start_request()).code, kSuccess);
  clock.advance(kIdleSessionSeconds);
  idle_control(game, kPracticeViewerId, DynObject{{"end_screen", true}});
  EXPECT_EQ(ask("it_status").code, kIllegalRequest);
  const Reply ended = ask("it_end");
  ASSERT_EQ(ended.code, kSuccess);
  EXPECT_FALSE(ended.data.contains("chara_info"));

  const size_t veterans = account.veterans.size();
  idle_control(game, kPracticeViewerId, DynObject{{"collect", true}});
  EXPECT_EQ(account.veterans.size(), veterans + 1);
  EXPECT_EQ(ledger.count(Deed::IdleBanked), 1);
  EXPECT_EQ(ask("it_status").data, "{}"_json);
}

TEST_F(IdleRulesTest, AForcedFinishDiscardsTheSessionAndAStartRightAfterABankMayBeRefused) {
  ASSERT_EQ(ask("it_start", start_request()).code, kSuccess);
  EXPECT_EQ(ask("finish_career", DynObject{{"is_force_delete", true}}).code, kSuccess);
  EXPECT_FALSE(account.idle.has_value());
  EXPECT_EQ(ask("finish_career", DynObject{{"is_force_delete", true}}).code, kOwnerNotFollowed);

  account.idle_rules.refuse_after_bank = true;
  ASSERT_EQ(ask("it_start", start_request()).code, kSuccess);
  clock.advance(kIdleSessionSeconds);
  ASSERT_EQ(ask("it_end").code, kSuccess);
  ASSERT_EQ(bank().code, kSuccess);
  EXPECT_EQ(ask("it_start", start_request()).code, kIdleTooSoon);
  clock.advance(60);
  EXPECT_EQ(ask("it_start", start_request()).code, kSuccess);
}

}  // namespace
}  // namespace velmor::practice
