#include "core/text/encoding.h"
#include "game/signin/data_link.h"
#include "game/signin/saved_sign_in.h"
#include "game/signin/seat_device.h"
#include "game/support/game_harness.h"
#include "game/wire/envelope.h"

namespace velmor::game {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

constexpr i64 kOtherViewerId = 444455556666;
const std::string kLadder = "session_start version_check load home_notices";
const std::string kSignup = "signup_prepare signup ";

struct SignIn : testing::Test, GameHarness {
  // "no error", or what went wrong.
  std::string try_sign_in() {
    server.calls.clear();
    return error_of([&] { system->client.session_install(sign_in_flow(context()).session); });
  }
  void refuse_sessions(std::initializer_list<i64> codes) {
    for (const i64 code : codes) server.refuse("session_start", code);
  }
  void open_blank_account() { server.reply("session_start", R"({"is_tutorial": true})"_json); }
  void save_linkable_account() {
    accounts.active = SeatAccount{"main", "Main", kOtherViewerId};
    accounts.password = "link-password";
    server.reply_always("data_link_lookup", R"({"name": "Main"})"_json);
    server.reply_always("data_link_chain",
                        DynObject{{"chained_viewer_id", std::to_string(kOtherViewerId)},
                                  {"auth_key", base64_encode(std::string(48, 'm'))}});
  }
  std::optional<SeatDevice> device(SeatSlot slot) {
    return seat_device_read(system->services, kSteamId, slot);
  }
  Path saved_sign_in() { return auth_state_path(data_folder()); }

  CapturedLog log;
};

TEST_F(SignIn, SignsUpOnceAndThenReusesTheDevice) {
  EXPECT_EQ(try_sign_in(), "no error");
  EXPECT_EQ(server.sent(), kSignup + kLadder);
  EXPECT_EQ(accounts.seat, std::pair(kViewerId, false));
  EXPECT_EQ(system->board.status().state, AuthStage::Ready);
  const SessionIdentity first = system->client.lock()->identity;

  for (const bool saved_sign_in_lost : {false, true}) {
    if (saved_sign_in_lost) platform::remove_file(saved_sign_in());
    restart();
    EXPECT_EQ(try_sign_in(), "no error");
    EXPECT_EQ(server.sent(), kLadder);
    EXPECT_EQ(system->client.lock()->identity.udid, first.udid);
    EXPECT_EQ(system->client.lock()->identity.auth_key, first.auth_key);
  }

  std::string everything = log.text();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(data_folder())) {
    if (entry.is_regular_file()) everything += read_file_bytes(entry);
  }
  for (const std::string& secret : {first.udid, first.auth_key, {"TICKET3"}, {"first-token"}}) {
    EXPECT_THAT(everything, Not(HasSubstr(secret)));
  }
}

TEST_F(SignIn, APlainSavedSignInIsStillReadAndThenSealed) {
  const std::string udid = "0f8fad5b-d9cb-469f-a165-70867728950e";
  write_json_file(saved_sign_in(), DynObject{{"viewer_id", 5},
                                             {"udid", udid},
                                             {"auth_key", std::string(96, 'A')},
                                             {"auth_key_len", "48"}});
  refuse_sessions({394});
  EXPECT_EQ(try_sign_in(), "no error");
  EXPECT_EQ(system->client.lock()->identity.udid, udid);
  EXPECT_THAT(read_file_bytes(saved_sign_in()), Not(HasSubstr(udid)));
}

TEST_F(SignIn, RepeatsAFailedRoundWhereThatCanHelp) {
  sign_in();
  const struct {
    std::vector<i64> codes;
    size_t fresh_tickets;
    std::string outcome;
  } cases[] = {
      {{202, 202, 202}, 0, "no error"},
      {{202, 202, 202, 202}, 0, "ApiError: API error 202"},
      {{391, 391}, 1, "ApiError: API error 391"},
      {{394, 394, 394}, 1, "no error"},
      {{709, 709}, 1, "no error"},
      {{7}, 0, "ApiError: API error 7"},
  };
  for (const auto& [codes, fresh_tickets, outcome] : cases) {
    steam_runs.clear();
    for (const i64 code : codes) server.refuse("session_start", code);
    EXPECT_THAT(try_sign_in(), StartsWith(outcome)) << codes[0];
    EXPECT_EQ(steam_runs.size(), 1 + fresh_tickets) << codes[0];
  }
}

TEST_F(SignIn, AnUnreadableHardwareDetailIsExplainedAndSendsNothing) {
  sign_in();
  const struct {
    std::string engine_text;
    std::string hint;
  } cases[] = {
      {"device probe: Failed to fetch GPU info under Wine/Proton", "Run winecfg once"},
      {"Failed to fetch system product name", "Restart the PC and try again"},
  };
  for (const auto& [engine_text, hint] : cases) {
    // Every round of the sign-in meets it.
    for (int round = 0; round < 3; ++round)
      server.fail("session_start", EngineError(0, engine_text));
    const std::string outcome = try_sign_in();
    EXPECT_THAT(outcome, HasSubstr("hardware details, which the game's sign-in needs (Failed to "
                                   "fetch"));
    EXPECT_THAT(outcome, HasSubstr(hint));
    EXPECT_THAT(outcome, Not(HasSubstr("device probe")));
  }
}

TEST_F(SignIn, AChangedViewerIdIsAdoptedAndSaved) {
  sign_in();
  reply_headers.set("viewer_id", kOtherViewerId);
  refuse_sessions({709});
  EXPECT_EQ(try_sign_in(), "no error");
  EXPECT_EQ(system->client.published_viewer_id(), kOtherViewerId);
  EXPECT_EQ(read_json_file(saved_sign_in()).value()["viewer_id"], kOtherViewerId);
}

TEST_F(SignIn, ADeadKeyGetsOneHealUntilItsDeviceHasSignedIn) {
  sign_in();
  clock.advance(60);
  refuse_sessions({1055, 7});
  EXPECT_THAT(try_sign_in(), HasSubstr("API error 7"));
  EXPECT_EQ(server.sent(), "session_start " + kSignup + "session_start");

  refuse_sessions({501, 501});
  EXPECT_THAT(try_sign_in(), HasSubstr("won't send another signup without a way back"));
  EXPECT_EQ(server.sent(), "session_start session_start");

  clock.advance(6 * 3600);
  const auto before = device(SeatSlot::Kept);
  refuse_sessions({1055});
  EXPECT_EQ(try_sign_in(), "no error");
  EXPECT_NE(device(SeatSlot::Kept), before);
}

TEST_F(SignIn, ASignupWhoseAnswerCannotBeReadCountsAsSent) {
  server.fail("signup", GarbledReply());
  EXPECT_THAT(try_sign_in(), StartsWith("TransportRejected: undecodable reply"));
  EXPECT_THAT(try_sign_in(), HasSubstr("won't send another signup without a way back"));
  EXPECT_EQ(server.sent(), "");

  save_linkable_account();
  EXPECT_EQ(try_sign_in(), "no error");
  EXPECT_EQ(system->client.lock()->identity.viewer_id, kOtherViewerId);
}

TEST_F(SignIn, ARecoverySignupNeedsAWayBackAndGoesOutOnceInSixHours) {
  sign_in();
  platform::remove_file(saved_sign_in());
  seat_device_forget(system->services, kSteamId, SeatSlot::Kept);
  accounts.saved = {{"main", "Main", kOtherViewerId}};
  EXPECT_THAT(try_sign_in(), HasSubstr("save the Data Link password for Main"));

  save_linkable_account();
  server.refuse("signup", 7);
  EXPECT_THAT(try_sign_in(), HasSubstr("API error 7"));
  clock.advance(1800);
  EXPECT_THAT(try_sign_in(), HasSubstr("in about 330 min"));
  EXPECT_EQ(server.sent(), "");

  clock.advance(6 * 3600);
  EXPECT_EQ(try_sign_in(), "no error");
  EXPECT_EQ(server.sent(), kSignup + kLadder + " data_link_lookup data_link_chain " + kLadder);
  EXPECT_EQ(accounts.seat, std::pair(kOtherViewerId, true));
}

TEST_F(SignIn, AnUnreadableSignupRecordKeepsTheGuardShut) {
  for (const auto* name : {"data/seat_signups.json", "data/seat_recovery.json"}) {
    const Path record = folder.write(name, "{cut sho");
    EXPECT_THAT(try_sign_in(), HasSubstr("sends no new signup now"));
    EXPECT_EQ(server.sent(), "");
    EXPECT_EQ(folder.read(name), "{cut sho");
    platform::remove_file(record);
  }
}

TEST_F(SignIn, ABlankSeatWaitsForAnAccountAndThenTakesItByDataLink) {
  open_blank_account();
  EXPECT_THAT(try_sign_in(), StartsWith("EmptySeatError: Signing in under game version 1.36.0"));
  EXPECT_FALSE(path_exists(saved_sign_in()));
  EXPECT_THAT(try_sign_in(), HasSubstr("won't try it again for 16 min"));

  save_linkable_account();
  open_blank_account();
  server.refuse("data_link_lookup", 1801);
  EXPECT_THAT(try_sign_in(), StartsWith("DataLinkError: The game refused the Data Link"));
  EXPECT_THAT(accounts.last_error, HasSubstr("(error 1801)"));
  EXPECT_EQ(accounts.refusals, 1);

  open_blank_account();
  EXPECT_EQ(try_sign_in(), "no error");
  EXPECT_EQ(server.sent(), "session_start data_link_lookup data_link_chain " + kLadder);
  EXPECT_EQ(server.calls[1].arguments["password"],
            data_link_digest(system->service, "link-password"));
  EXPECT_EQ(device(SeatSlot::Kept)->viewer_id, kOtherViewerId);
  EXPECT_FALSE(device(SeatSlot::Blank));
  EXPECT_EQ(accounts.refusals, 0);
  EXPECT_EQ(accounts.empty_wait, 0);
}

TEST_F(SignIn, OnlyAWrongPairCountsAgainstADataLinkPassword) {
  sign_in();
  save_linkable_account();
  const auto move = [&] {
    return error_of(
        [&] { datalink_move(accounts, *system->client.lock(), "main", kOtherViewerId, "pw"); });
  };
  for (const i64 code : {201, 214, 217}) {
    server.refuse("data_link_chain", code);
    EXPECT_THAT(move(), HasSubstr("could not reach the game")) << code;
  }
  EXPECT_EQ(accounts.refusals, 0);

  server.reply("data_link_chain", R"({"chained_viewer_id": 9, "auth_key": "abcd"})"_json);
  EXPECT_THAT(move(), HasSubstr("returned 9; nothing was done"));
  server.reply("data_link_chain",
               DynObject{{"chained_viewer_id", kOtherViewerId}, {"auth_key", DynArray{1}}});
  EXPECT_THAT(move(), HasSubstr("returned no account"));
  EXPECT_EQ(system->client.published_viewer_id(), kViewerId);

  server.calls.clear();
  accounts.hold_text = "held";
  EXPECT_EQ(move(), "DataLinkError: held");
  EXPECT_EQ(server.sent(), "");
}

TEST_F(SignIn, ARefusedVersionIsNegotiatedAndDeclaredFromThenOn) {
  sign_in();
  app_versions.clear();
  refuse_sessions({204, 204, 204, 204, 204, 204, 501});
  EXPECT_EQ(try_sign_in(), "no error");
  app_versions.resize(8);
  EXPECT_THAT(app_versions, ElementsAre("1.36.0", "1.36.1", "1.36.2", "1.36.3", "1.36.4", "1.36.5",
                                        "1.37.0", "1.37.1"));

  // One batch of guesses in six hours.
  refuse_sessions({204});
  EXPECT_THAT(try_sign_in(), HasSubstr("Velmor declared app version 1.37.1"));
  EXPECT_EQ(server.sent(), "session_start");
}

TEST_F(SignIn, AVersionThatBlanksAKnownSeatIsHeldBack) {
  sign_in();
  system->version.game_version_adopt("1.36.4");
  platform::remove_file(saved_sign_in());
  open_blank_account();
  EXPECT_THAT(try_sign_in(), StartsWith("EmptySeatError"));
  EXPECT_TRUE(system->version.version_held_back("1.36.4"));
  EXPECT_EQ(system->version.game_version_view()["effective"], "1.36.0");
  EXPECT_FALSE(device(SeatSlot::Kept));
}

TEST_F(SignIn, AnUntrustedVersionSendsNoSignup) {
  system->version.set_manual("1.40.0", "");
  EXPECT_THAT(try_sign_in(),
              HasSubstr("won't sign in from a new device under game version 1.40.0"));
  installed = InstalledGame{"1.39.0", "somewhere"};
  EXPECT_EQ(try_sign_in(), "no error");
}

TEST_F(SignIn, TheDeclaredVersionIsTheBestOfItsSources) {
  GameVersion& version = system->version;
  const auto declared = [&] {
    const DynValue view = version.game_version_view();
    return fmt::format("{} {} {}", view["effective"], view["source"], view["res_ver"]);
  };
  version.set_manual("1.35.9", "");
  EXPECT_EQ(declared(), "1.36.0 default 10008700");
  version.qorv_report_set({"1.36.2", "10009000", clock.now()});
  EXPECT_EQ(declared(), "1.36.2 qorv 10009000");
  clock.advance(6 * 3600 + 1);
  version.set_manual(" 1.36.3 ", "10008800");
  EXPECT_EQ(declared(), "1.36.3 manual 10008800");
  EXPECT_THAT(error_of([&] { version.set_manual("1.37", ""); }), HasSubstr("like a game version"));

  version.game_version_adopt("1.36.1");
  installed = InstalledGame{"1.36.1", "somewhere"};
  EXPECT_EQ(declared(), "1.36.1 installed 10008800");
  EXPECT_TRUE(version.game_version_view().contains("note"));
  version.game_version_adopt("1.36.10");
  EXPECT_EQ(declared(), "1.36.10 adopted 10008700");
}

TEST(SignInStatus, NamesWhatTheUserMustDo) {
  const auto code = [](const Error& error) {
    return signin_status_code(signin_status_of_error(error));
  };
  EXPECT_EQ(code(SignInError("STEAM_GUARD_REQUIRED", "NO_STEAM")), "STEAM_GUARD");
  EXPECT_EQ(code(SignInError("", "SEAT_MOVED")), "SEAT_MOVED");
  EXPECT_EQ(code(EmptySeatError("", 1)), "EMPTY_SEAT");
  EXPECT_EQ(code(api_error(214, "a")), "APP_VERSION");
  EXPECT_EQ(code(api_error(2040, "a")), "FAILED");
  EXPECT_EQ(code(GameApiError(GameApiError::Type::TransportRejected, "HTTP 204", 204)), "FAILED");
  EXPECT_EQ(code(DataLinkError("could not reach (HTTP 403)", false)), "GAME_BLOCKED");
}

}  // namespace
}  // namespace velmor::game
