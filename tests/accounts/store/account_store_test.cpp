#include "accounts/activity/activity_feed.h"
#include "accounts/state/account_profile.h"
#include "accounts/state/team_rank.h"
#include "accounts/store/account_view.h"
#include "accounts/store/data_link_state.h"
#include "core/files/files.h"
#include "support/support.h"

namespace velmor::accounts {
namespace {

using testing::HasSubstr;
using testing::Not;

struct AccountStore : testing::Test {
  std::string add(std::string label, i64 viewer_id) {
    return account_slug_get(store.account_upsert({.label = label, .viewer_id = viewer_id}));
  }

  CapturedLog log;
  TempFolder folder;
  ManualClock clock;
  game::SecretSealer sealer{UserSeal(folder / "seal.key")};
  GameAccountStore store{folder.path(), sealer, clock, 4};
  AccountStateFile states{folder.path(), clock};
};

TEST_F(AccountStore, MakesUniqueSlugsAndRefusesClashes) {
  EXPECT_EQ(add(" Main Acct #2! ", 1), "Main_Acct_2");
  EXPECT_EQ(add("Main Acct 2", 2), "Main_Acct_2_2");
  EXPECT_EQ(add("!!!", 3), "account");

  const std::pair<AccountSaveInput, const char*> refused[] = {
      {{.viewer_id = 0}, "A Trainer ID is required"},
      {{.viewer_id = 1'000'000'000'000}, "at most 12 digits"},
      {{.viewer_id = 3}, "Trainer ID 3 is already saved as '!!!'."},
      {{.label = "MAIN acct 2", .viewer_id = 9}, "already called 'MAIN acct 2'."},
      {{.name = "../up", .viewer_id = 9}, "may only contain letters"}};
  for (const auto& [input, why] : refused) {
    EXPECT_THAT(error_of([&] { store.account_upsert(input); }), HasSubstr(why));
  }
  EXPECT_EQ(store.account_for_viewer(987654, "main acct 2")["label"], "main acct 2 (7654)");
  EXPECT_THAT(error_of([&] { add("Fifth", 5); }), HasSubstr("keeps at most 4 accounts"));
}

TEST_F(AccountStore, AccountsBeyondTheCapAreHiddenButSurviveAChange) {
  for (int id = 1; id <= 3; ++id) add("", id);
  GameAccountStore small(folder.path(), sealer, clock, 2);
  EXPECT_TRUE(small.find_by_viewer(3).is_null());
  small.account_upsert({.name = "Trainer_1", .label = "First", .viewer_id = 1});
  EXPECT_EQ(small.stored_account_count(), 3);
}

TEST_F(AccountStore, APasswordIsSealedAndOutlivesAFailedSeal) {
  AccountSaveInput input{.transfer_password = "Link-Secret1", .name = "main", .viewer_id = 1};
  store.account_upsert(input);
  EXPECT_THAT(folder.read("game_accounts.json"), Not(HasSubstr("Link-Secret1")));

  const Path no_key = folder.write("blocker", "") / "seal.key";
  GameAccountStore keyless(folder.path(), game::SecretSealer(UserSeal(no_key)), clock);
  input.transfer_password = "Another2";
  EXPECT_THAT(error_of([&] { keyless.account_upsert(input); }), HasSubstr("GameAccountError"));
  EXPECT_EQ(store.transfer_password_plain("main"), "Link-Secret1");
}

TEST_F(AccountStore, ADamagedFileIsKeptAsideAndAnUnreadableOneLeftAlone) {
  folder.write("game_accounts.json", "{\"accounts\": [");
  EXPECT_TRUE(store.accounts_list_read().empty());
  EXPECT_FALSE(log.contains("not valid JSON"));
  add("Main", 1);
  EXPECT_TRUE(log.contains("kept as game_accounts.json.corrupt-"));

  platform::remove_file(folder / "game_accounts.json");
  platform::create_folders(folder / "game_accounts.json");
  EXPECT_THAT(error_of([&] { add("Main", 1); }), HasSubstr("nothing was changed"));
  store.note_empty_seat("7");
  EXPECT_TRUE(log.contains("game_accounts.note_empty_seat failed"));
}

TEST_F(AccountStore, AnOverlayFailsLoudlyWhenTheStoreDoesAndQuietlyWhenTheAccountIsGone) {
  add("Main", 1);
  const DynValue settings = R"({"daily_race_focus": "jupiter", "port": 8080})"_json;
  EXPECT_TRUE(store.save_overlay("Main", settings));
  EXPECT_EQ(store.account_overlay_read("Main"), R"({"daily_race_focus": "jupiter"})"_json);
  EXPECT_FALSE(store.save_overlay("Gone", settings));

  platform::remove_file(folder / "game_accounts.json");
  platform::create_folders(folder / "game_accounts.json");
  EXPECT_THAT(error_of([&] { store.save_overlay("Main", settings); }),
              HasSubstr("GameAccountError: The saved accounts could not be read"));
  EXPECT_TRUE(log.contains("game_accounts.save_overlay failed"));
}

TEST_F(AccountStore, ThreeRefusalsStopTheDataLinkUntilThePasswordIsSavedAgain) {
  add("Main", 1);
  store.note_datalink_refused("Main");
  EXPECT_THAT(store.datalink_refusal_text("Main").value_or(""), HasSubstr("(1 of 3 tries)"));
  clock.advance(600);
  EXPECT_FALSE(store.datalink_refusal_text("Main"));

  store.note_datalink_refused("Main");
  store.note_datalink_refused("Main");
  clock.advance(1e6);
  store.account_upsert({.name = "Main", .label = "Renamed", .viewer_id = 1});
  EXPECT_THAT(store.datalink_refusal_text("Main").value_or(""), HasSubstr("3 times in a row"));
  store.account_upsert({.transfer_password = "new", .name = "Main", .viewer_id = 1});
  EXPECT_FALSE(store.datalink_refusal_text("Main"));
}

TEST_F(AccountStore, SeatsFollowADataLinkAndEmptyOnesExpire) {
  store.record_seat(1, "steam-a", false);
  store.record_seat(1, " steam-b ", false);
  EXPECT_EQ(store.other_seat_steam_id(1, "steam-b"), "steam-a");
  store.record_seat(1, "steam-b", true);
  EXPECT_EQ(store.other_seat_steam_id(1, "steam-b"), "");

  store.note_empty_seat("steam-a");
  EXPECT_EQ(store.empty_seat_wait("steam-a"), 900);
  clock.advance(900);
  EXPECT_EQ(store.empty_seat_wait("steam-a"), 0);
}

TEST_F(AccountStore, SaysWhyTheSessionIsNotOnTheActiveAccountAndGuardsTheWayBack) {
  add("Main", 1);
  add("Alt", 2);
  store.active_set("Alt");
  EXPECT_TRUE(data_link_state(store, 2).is_null());
  EXPECT_EQ(data_link_state(store, 1)["cause"], "NEEDS_PASSWORD");
  store.account_upsert({.transfer_password = "link", .name = "Alt", .viewer_id = 2});
  EXPECT_EQ(data_link_state(store, 1)["cause"], "NOT_MOVED");
  store.note_error("Alt", "The game REFUSED it");
  EXPECT_EQ(data_link_state(store, 1)["cause"], "DATA_LINK_REFUSED");

  const std::vector<std::string> both{"Main", "gone", "Alt"};
  EXPECT_TRUE(visit_plan(store, both, 1).refusal);
  EXPECT_FALSE(visit_plan(store, both, 2).refusal);
  EXPECT_TRUE(switch_guard_text(store, account_in_use(store, 1), "Alt", 1));
  EXPECT_FALSE(switch_guard_text(store, account_in_use(store, 2), "Main", 2));
}

TEST_F(AccountStore, ASnapshotKeepsWhatTheReplyLacksAndFeedsTheView) {
  const GameAccount account = store.account_upsert({.name = "a", .label = "77", .viewer_id = 77});
  game::AccountResources held{.tp_info = R"({"current_tp": 40, "max_tp": 100})"_json};
  held.items = {{59, 500}, {95, 0}};
  const auto snapshot = [&](const DynValue& reply) {
    return states.account_state_update("a", [&](DynValue& state) {
      account_profile_snapshot(state, {.reply = reply, .resources = held, .now = 5});
    });
  };
  snapshot(R"({"data": {"user_info": {"name": "Robin"},
                        "card_list": [{"card_id": 0}, {"card_id": "100101", "rarity": 3}]}})"_json);
  const DynValue state = snapshot(DynObject{});
  EXPECT_EQ(state["trainees"], R"([{"card_id": 100101, "rarity": 3, "talent_level": 0}])"_json);
  EXPECT_EQ(state["inventory"]["items"], R"({"59": 500})"_json);

  const DynValue view = account_view_build(store, states, account);
  EXPECT_EQ(view["label"], "Robin");
  EXPECT_EQ(view["resources"],
            R"({"tp": 40, "tp_max": 100, "rp": null, "rp_max": null, "carats": 0})"_json);
  EXPECT_THAT(error_of([&] { states.account_state_write("../a", state); }),
              HasSubstr("not a valid account slug: '../a'"));
}

TEST(TeamRank, IsTheLastThresholdReached) {
  const std::pair<i64, const char*> ranks[] = {
      {0, ""}, {1, "F"}, {27499, "E3"}, {307999, "UG1"}, {308000, "UG2"}, {9'000'000, "UD9"}};
  for (const auto& [evaluation, name] : ranks) EXPECT_EQ(team_rank_name(evaluation), name);
}

TEST_F(AccountStore, TheActivityLogIsTrimmedAndMergedWithTheCareers) {
  ActivityLog activity(folder.path(), clock);
  for (int row = 1; row <= 451; ++row) {
    ASSERT_TRUE(activity.account_activity_append("a", {"visit", std::to_string(row)}));
  }
  EXPECT_EQ(activity.activity_log_tail("a", 1000).size(), 400);
  EXPECT_FALSE(activity.account_activity_append("a/b", {"visit", "elsewhere"}));

  const DynValue careers = R"([
    {"account": "b", "ts": "2031-01-01T00:00:00Z"},
    {"account": "a", "ts": "2030-01-01T00:00:00Z", "trainee": "Amber", "fans": 1250000},
    {"account": "a", "ts": "2029-01-01T00:00:00Z", "mode": "independent", "fans": 12500}])"_json;
  const DynArray rows = account_activity_rows(activity, "a", 3, careers.items());
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0]["sub"], "Amber · 1.2M Fans");
  EXPECT_EQ(rows[1]["sub"], "12k Fans");
  EXPECT_EQ(rows[2]["title"], "451");
}

}  // namespace
}  // namespace velmor::accounts
