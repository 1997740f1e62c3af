// The client against the practice game: the real sign-in script, libcurl and the sealed protocol.
#include "game/client/live_api.h"
#include "game/signin/data_link.h"
#include "game/steam/steam_session.h"
#include "game/support/game_harness.h"
#include "practice/account/founders.h"
#include "practice/server/listener.h"
#include "practice/server/service.h"
#include "practice/social/social_calls.h"
#include "practice/steam/steam_stand_in.h"

namespace velmor::game {
namespace {

using practice::FaultKind;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

const std::string kPassword(practice::kSteamPassword);

struct PracticeGame : testing::Test {
  PracticeGame() {
    practice::install_steam_stand_in(folder / "program/node_modules");
    folder.write("program/node/sign_in.js",
                 read_file_bytes(source_folder() / "assets/steam/sign_in.js"));
    restart();
  }

  void restart() {
    GameSetup setup{.service = ServiceConfig::load(source_folder() / "assets/service.json"),
                    .data_folder = folder / "data",
                    .edge_block_file = folder / "edge_block.json",
                    .node = {.program_folder = folder / "program"},
                    .seal = UserSeal(folder / "seal.key")};
    setup.service.base_url = fmt::format("http://127.0.0.1:{}/umamusume/", listener.port());
    system = std::make_unique<GameSystem>(setup, clock);
  }

  std::string steam_login(const SteamLoginRequest& credentials) {
    return error_of([&] {
      const auto run = run_steam_login(system->steam, ownership_login_request(credentials));
      if (run.exit_code != 0) throw steam_failure(run.err);
      EXPECT_TRUE(steam_sign_in_save(system->steam, run.out, credentials).owns_global);
    });
  }

  i64 game_sign_in() {
    system->client.session_install(
        sign_in_flow({system->services, system->steam, accounts}).session);
    return system->client.published_viewer_id();
  }

  void inject(practice::Fault fault) { service.backstage()->faults.add(std::move(fault)); }
  std::string list_veterans() {
    return error_of([&] { LiveAccountApi(system->client).trained_chara_list(); });
  }

  CapturedLog log;
  TempFolder folder;
  ManualClock clock;
  practice::Service service{1, clock};
  practice::Listener listener{service, 0};
  FakeSeatAccounts accounts;
  std::unique_ptr<GameSystem> system;
};

TEST_F(PracticeGame, TheScriptReportsWhatSteamWants) {
  EXPECT_THAT(steam_login({"practice", "wrong"}), HasSubstr("BAD_CREDENTIALS"));
  EXPECT_THAT(steam_login({"guarded", kPassword}), HasSubstr("STEAM_GUARD_REQUIRED"));
  EXPECT_THAT(steam_login({"mailed", kPassword, "WRONG"}), HasSubstr("STEAM_GUARD_REJECTED"));
  EXPECT_EQ(steam_login({"guarded", kPassword, std::string(practice::kSteamGuardCode)}),
            "no error");

  EXPECT_EQ(steam_login({"expired", kPassword}), "no error");
  EXPECT_TRUE(steam_ticket_fresh(system->steam).complete());
  EXPECT_TRUE(log.contains("the saved Steam session was refused"));
  EXPECT_THAT(steam_login({"throttled", kPassword}), StartsWith("SteamThrottleError"));
}

TEST_F(PracticeGame, OneSignInOutlastsRestartsUpdatesAndLostSessions) {
  ASSERT_EQ(steam_login({"practice", kPassword}), "no error");
  ASSERT_EQ(game_sign_in(), practice::kPracticeViewerId);
  EXPECT_GT(LiveAccountApi(system->client).cached_tp_info()["current_tp"].as_int(), 0);

  for (const int code : {201, 205, 208, 217}) {
    inject({.endpoint = "trained_chara_list", .code = code});
    EXPECT_EQ(list_veterans(), "no error") << code;
  }
  for (const auto kind : {FaultKind::Garbage, FaultKind::Truncate}) {
    inject({.endpoint = "trained_chara_list", .kind = kind});
    EXPECT_THAT(list_veterans(), StartsWith("TransportRejected"));
  }

  service.backstage()->config.app_ver = "1.36.2";
  service.backstage()->config.res_ver = "10009900";
  restart();
  EXPECT_EQ(game_sign_in(), practice::kPracticeViewerId);
  EXPECT_EQ(system->version.game_version_view()["effective"], "1.36.2");
  EXPECT_EQ(system->client.lock()->res_ver, "10009900");

  chain_by_transition_code(*system->client.lock(), practice::kLinkedViewerId,
                           practice::kTransferPassword);
  restart();
  EXPECT_EQ(game_sign_in(), practice::kLinkedViewerId);

  const SessionIdentity identity = system->client.lock()->identity;
  std::string written = log.text();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder / "data")) {
    if (entry.is_regular_file()) written += read_file_bytes(entry);
  }
  for (const auto& secret : {kPassword, system->steam.store.account().refresh_token, identity.udid,
                             identity.auth_key, identity.steam_session_ticket}) {
    EXPECT_THAT(written, Not(HasSubstr(secret)));
  }
}

TEST_F(PracticeGame, ARequestWhoseReplyIsLostIsNotSentAgain) {
  ASSERT_EQ(steam_login({"practice", kPassword}), "no error");
  game_sign_in();
  inject({.endpoint = "friend_follow", .kind = FaultKind::LoseReply});
  EXPECT_THAT(error_of([&] { LiveAccountApi(system->client).follow_user(1); }),
              StartsWith("TransportRejected: Network error"));
}

TEST_F(PracticeGame, TheSocialRequestsReachTheGameAndALostOneIsNotSentAgain) {
  ASSERT_EQ(steam_login({"practice", kPassword}), "no error");
  game_sign_in();
  practice::Game& game = service.backstage()->game;
  LiveAccountApi api(system->client);
  EXPECT_GE(api.club_list_load()["data"]["circle_info_array"].size(), 3U);

  inject({.endpoint = "club_join", .kind = FaultKind::LoseReply});
  EXPECT_THAT(error_of([&] { api.request_club_join(practice::kFirstClubId); }),
              StartsWith("TransportRejected"));
  inject({.endpoint = "club_own", .code = 208});
  const DynValue club = api.own_club_load()["data"];
  EXPECT_EQ(club["circle_user"]["membership"], 1);
  EXPECT_EQ(game.ledger().count(practice::Deed::ClubJoined), 1);
  EXPECT_EQ(
      api.open_item_request(practice::kSpeedNotes)["data"]["item_request_end_time"].text().size(),
      19U);
  EXPECT_THAT(error_of([&] { api.open_item_request(practice::kSpeedNotes); }), HasSubstr("3101"));

  const i64 vouchers = api.item_count(practice::kTraineeVoucher);
  const DynValue list = api.voucher_list_request()["data"];
  const i64 exchange = py_int(list["exchange_info_array"][size_t{0}]["exchange_id"]);
  api.voucher_exchange_request(exchange, 1, vouchers, "2026/12/29 03:00:00");
  EXPECT_EQ(api.item_count(practice::kTraineeVoucher), vouchers - 1);

  EXPECT_THAT(error_of([&] { api.set_team_trials_team(DynArray{}, 1, false); }),
              HasSubstr("race left empty"));
  EXPECT_THAT(error_of([&] { api.accept_join_request(1); }),
              HasSubstr("needs a real-client capture first"));
  EXPECT_EQ(api.load_team_trials()["data"]["team_stadium_user"]["team_class"], 1);
  EXPECT_TRUE(game.ledger().refusals().size() == 1);
}

TEST_F(PracticeGame, ANewcomersBlankSeatTakesASavedAccount) {
  ASSERT_EQ(steam_login({"newcomer", kPassword}), "no error");
  EXPECT_THROW(game_sign_in(), EmptySeatError);

  accounts.active = SeatAccount{"main", "Main", practice::kLinkedViewerId};
  accounts.password = "wrong";
  EXPECT_THROW(game_sign_in(), DataLinkError);
  EXPECT_EQ(accounts.refusals, 1);
  accounts.password = practice::kTransferPassword;
  EXPECT_EQ(game_sign_in(), practice::kLinkedViewerId);
  EXPECT_EQ(list_veterans(), "no error");
}

}  // namespace
}  // namespace velmor::game
