#include "accounts/signin/active_account.h"
#include "accounts/signin/resign.h"
#include "accounts/signin/sign_in_migration.h"
#include "accounts/support/account_harness.h"
#include "core/files/files.h"

namespace velmor::accounts {
namespace {

using testing::HasSubstr;
using testing::Not;

constexpr i64 kViewerId = game::GameHarness::kViewerId;

struct AccountSignIn : testing::Test, AccountHarness {
  SignedInAccount sign_in() {
    game::SignedIn signed_in = game::sign_in_flow(system.sign_in_context());
    SignedInAccount reached = sign_in_active_account(system, *signed_in.session, signed_in.reply);
    game.system->client.session_install(std::move(signed_in.session));
    return reached;
  }
  std::string block_reason() { return signed_in_start_block_reason(system).value_or(""); }

  CapturedLog log;
};

TEST_F(AccountSignIn, ASessionThatCannotReachTheActiveAccountIsKeptButRunsNothing) {
  EXPECT_FALSE(sign_in().not_active);
  EXPECT_EQ(settings.get("active_instance_slug"), "Trainer");
  EXPECT_EQ(block_reason(), "");

  system.store.account_upsert({.name = "alt", .viewer_id = 2});
  active_account_save(system, "alt");
  settings.set("account_rotation", R"({"enabled": 1})"_json);
  const SignedInAccount kept = sign_in();
  EXPECT_TRUE(kept.not_active);
  EXPECT_EQ(viewer_id_get(kept.account), kViewerId);
  EXPECT_EQ(settings.get("account_rotation")["enabled"], false);
  EXPECT_THAT(block_reason(), HasSubstr("but the active account is Trainer 2"));
}

TEST_F(AccountSignIn, AFullStoreLeavesTheAccountUnsaved) {
  for (size_t id = 1; id <= kAccountCap; ++id) {
    system.store.account_upsert({.viewer_id = static_cast<i64>(id)});
  }
  EXPECT_EQ(sign_in().account["unsaved"], true);
  EXPECT_EQ(system.store.active_slug_read(), "");
  EXPECT_THAT(block_reason(), HasSubstr("12 accounts are saved - remove one to add Trainer ("));
}

TEST_F(AccountSignIn, AnAccountThatAnotherSteamAccountHasTakenIsReported) {
  sign_in();
  system.store.record_seat(kViewerId, "76561190000004321", true);
  EXPECT_THAT(error_of([&] { sign_in(); }), HasSubstr("the Steam account ending ...4321"));
}

TEST_F(AccountSignIn, SigningInAgainBacksOffOnlyWhenWaitingMayHelp) {
  sign_in();
  ResignRecord resign(system);
  const auto refuse_sessions = [&](i64 code) {
    game.server.always("session_start",
                       [code](const DynValue&) -> DynValue { throw game::api_error(code, ""); });
    EXPECT_FALSE(resign.resign_after_expiry());
    EXPECT_FALSE(resign.take_resign_result());
    return resign.resign_backoff_seconds();
  };
  EXPECT_EQ(refuse_sessions(217), 0);
  EXPECT_TRUE(log.contains("Another sign-in is holding this game account"));
  EXPECT_EQ(refuse_sessions(202), 120);

  game.server.reply_always("session_start");
  ASSERT_TRUE(resign.resign_after_expiry());
  EXPECT_EQ(user_info_name(resign.take_resign_result()), "Trainer");
}

TEST_F(AccountSignIn, OldCredentialsAreSealedAndThenRemoved) {
  game::SteamStore& steam = game.system->steam.store;
  game.folder.write("data/game_signin.json",
                    R"({"steam_username": "player", "steam_password_seed": "old-pw", "body": 1})");
  const Path token = game.folder.write("tokens/Other_refresh.txt", " other-token\n");
  game.folder.write("accounts/old one.json", R"({"viewer_id": "123"})");

  EXPECT_EQ(sign_in_migration(system, {token.parent_path()}).size(), 4);
  EXPECT_EQ(steam.account().password, "old-pw");
  EXPECT_EQ(steam.orphan_refresh_token("other"), "other-token");
  EXPECT_FALSE(path_exists(token));
  EXPECT_THAT(game.folder.read("data/game_signin.json"), Not(HasSubstr("old-pw")));
  EXPECT_EQ(system.store.find_by_viewer(123)["label"], "old one");
  EXPECT_TRUE(sign_in_migration(system, {token.parent_path()}).empty());
}

TEST_F(AccountSignIn, OldCredentialsStayWhenTheyCannotBeStored) {
  const Path steam_file = game.system->steam.store.path();
  platform::remove_file(steam_file);
  platform::create_folders(steam_file);
  settings.set("steam_username", "player");
  game.folder.write("data/game_signin.json", R"({"steam_username": "player", "device_id": "d"})");

  EXPECT_TRUE(sign_in_migration(system, {}).empty());
  EXPECT_EQ(settings.get("steam_username"), "player");
  EXPECT_THAT(game.folder.read("data/game_signin.json"), HasSubstr("player"));
}

}  // namespace
}  // namespace velmor::accounts
