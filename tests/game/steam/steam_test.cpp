/*
 * Drives the Steam sign-in against scripted runs of its helper: a test queues outputs in
 * steam_answers, asks for a ticket, then reads the error text, the recorded runs, the store or the
 * cooldown. A run with nothing queued mints a ticket, so only failures and special output need
 * scripting. Time comes from a manual clock, which lets tests step past token ends and backoffs
 * without waiting. The last test hands raw output straight to the result parser.
 */
#include "core/json/json.h"
#include "core/text/encoding.h"
#include "game/steam/helper_result.h"
#include "game/steam/login_failure.h"
#include "game/steam/steam_session.h"
#include "game/support/game_harness.h"

namespace velmor::game {
namespace {

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

// Both accessors go through `system` on every call, so they still reach the right objects after
// restart() has replaced it.
struct Steam : testing::Test, GameHarness {
  SteamSigninContext& steam() { return system->steam; }
  SteamStore& store() { return system->steam.store; }
  std::string try_ticket() {
    return error_of([&] { steam_ticket_fresh(steam()); });
  }
  // How each run so far logged in.
  std::string logins() {
    std::string ways;
    // The first environment entry of a run decides: an empty value counts as a token login, any
    // other as a password login. It is read without a check, so a run must carry at least one
    // entry.
    for (const auto& run : steam_runs) ways += run.env[0].second.empty() ? "token " : "password ";
    return ways;
  }

  CapturedLog log;
};

TEST_F(Steam, OlderSecretFormsAreReadAndAFailedSealChangesNothing) {
  const SecretSealer& sealer = system->sealer;
  EXPECT_EQ(sealer.stored_secret_open("enc:Y2Jh"), "abc");
  EXPECT_EQ(sealer.stored_secret_open("DPAPI:plain"), "DPAPI:plain");
  // The value is sealed twice but opened once, and still the plain text comes out: sealing must
  // not add a second layer that one opening leaves behind.
  EXPECT_EQ(sealer.stored_secret_open(sealer.stored_secret_seal(sealer.seal("ñ"))), "ñ");
  // A secret sealed without the device entropy opens as empty text under a sealer that has it, not
  // as an error.
  EXPECT_EQ(sealer.with_device_entropy().stored_secret_open(sealer.seal("abc")), "");
  EXPECT_EQ(sealer.stored_secret_seal("dpapi:AAAA"), "dpapi:AAAA");

  const std::string before = read_file_bytes(store().path());
  // The key's path lies below a plain file, so no key can be read or created there and sealing has
  // to fail.
  const SecretSealer keyless(UserSeal(folder.write("a-file", "") / "seal.key"));
  SteamStore broken(data_folder(), keyless, clock);
  EXPECT_THAT(error_of([&] {
                broken.steam_session_update({{"refresh_token", "new"}});
              }),
              HasSubstr("could not save the Steam sign-in"));
  EXPECT_EQ(read_file_bytes(store().path()), before);
}

TEST_F(Steam, ADamagedFileIsKeptAside) {
  write_file_atomic(store().path(), "{cut");
  store().steam_session_update({{"steam_id", "5"}});
  // The damaged bytes move to a name stamped with the manual clock's time, while the update
  // carries on in a fresh file.
  EXPECT_EQ(read_file_bytes(store().path().string() + ".corrupt-20250615-150640"), "{cut");
  EXPECT_EQ(store().account().steam_id, "5");
}

TEST_F(Steam, SecretsStayWithTheirAccount) {
  const std::string output = R"({"steam_id": "42", "owns_global": true})";
  store().orphan_refresh_keep("Some.One", "orphan-token");
  // The lookup finds "Some.One" under " someone", so case, the dot and outer blanks make no
  // difference to the name.
  EXPECT_EQ(store().orphan_refresh_token(" someone"), "orphan-token");
  steam_sign_in_save(steam(), output, {.username = "player", .password = "enc:Y2Jh"});
  // Same account in another spelling and without a password: the saved password and the token from
  // the harness must both outlive this save.
  steam_sign_in_save(steam(), output, {.username = " PLAYER "});
  EXPECT_EQ(store().account().password, "enc:Y2Jh");
  EXPECT_EQ(store().account().refresh_token, "first-token");
  EXPECT_EQ(store().orphan_refresh_token("someone"), "");
  EXPECT_FALSE(store().steam_credentials_fill("other", "a", "b"));

  // A different user name takes over the store, so the credentials of "player" must not be left
  // for it.
  steam_sign_in_save(steam(), output, {.username = "other"});
  EXPECT_FALSE(store().account().has_credentials());
}

TEST_F(Steam, ADeadTokenFallsBackToTheSavedPassword) {
  store().steam_session_update({{"password", "secret-password"}});
  // Only the first run is scripted. The token login fails, the password login finds the queue
  // empty and gets a ticket, hence "token password ".
  steam_answers = {{.err = "REFRESH_TOKEN_DEAD", .exit_code = 1}};
  EXPECT_EQ(try_ticket(), "no error");
  EXPECT_EQ(logins(), "token password ");
  // The password may reach the helper through its environment, but never through its arguments.
  EXPECT_THAT(join(steam_runs[1].args, " "), Not(HasSubstr("secret-password")));

  // The run fails after printing a new refresh token; the token must be stored although no ticket
  // came.
  steam_answers = {
      {.out = R"({"refresh_token": "kept"})", .err = "Ticket error: Timeout", .exit_code = 1}};
  EXPECT_THAT(try_ticket(), HasSubstr("took too long"));
  EXPECT_EQ(store().account().refresh_token, "kept");
}

TEST_F(Steam, ATokenNearItsEndIsRenewedAtMostEveryThreeHours) {
  // The token has 7 hours left at first and is simply used. At 2 hours, with 5 left, a password
  // login tries to renew it, is asked for a guard code and gives way to the token. At 4 hours that
  // attempt is only 2 hours old, so the token is used again. At 6 hours it is 4 hours old and the
  // password is tried once more.
  const std::string claims = json_dumps(DynObject{{"exp", clock.now() + 7 * 3600}});
  store().steam_session_update(
      {{"password", "p"}, {"refresh_token", "h." + base64_encode(claims) + ".s"}});
  try_ticket();
  clock.advance(2 * 3600);
  steam_answers = {{.err = "NEED_GUARD:app", .exit_code = 2}};
  EXPECT_EQ(try_ticket(), "no error");
  clock.advance(2 * 3600);
  try_ticket();
  clock.advance(2 * 3600);
  try_ticket();
  EXPECT_EQ(logins(), "token password token token password ");
}

TEST_F(Steam, ThrottlingBacksOffLongerEachTimeUntilALoginSucceeds) {
  // Each round asks twice: the first try runs the helper and is throttled, the second is turned
  // away by the cooldown without a run. That is why 14 tries leave 7 runs. The wait doubles from
  // 60 to 960 seconds and then stays at 1800, give or take a quarter.
  for (const double base : {60, 120, 240, 480, 960, 1800, 1800}) {
    steam_answers = {{.err = "THROTTLED:84", .exit_code = 3}};
    EXPECT_THAT(try_ticket(), StartsWith("SteamThrottleError: Steam login throttled"));
    EXPECT_THAT(try_ticket(), HasSubstr("left on the backoff"));
    const double left = steam().cooldown.login_cooldown_check().seconds_left;
    EXPECT_NEAR(left, base, base / 4);
    clock.advance(left + 1);
  }
  EXPECT_EQ(steam_runs.size(), 7u);
  EXPECT_EQ(try_ticket(), "no error");
  EXPECT_EQ(steam().cooldown.login_cooldown_check().strikes, 0);

  // An array is valid JSON but not the expected shape. It counts as a 300-second cooldown, so a
  // spoilt file does not lift the backoff.
  folder.write("data/steam_login_cooldown.json", "[]");
  EXPECT_EQ(steam().cooldown.login_cooldown_check().seconds_left, 300);
  clock.advance(300);
  EXPECT_EQ(steam().cooldown.login_cooldown_check().seconds_left, 0);
}

TEST_F(Steam, EveryFailureOfTheScriptIsPutIntoWords) {
  const struct {
    platform::ChildOutput run;
    std::string error;
  } cases[] = {
      {{.err = "NEED_GUARD:email", .exit_code = 2}, "STEAM_GUARD_REQUIRED"},
      {{.err = "GUARD_REJECTED:app", .exit_code = 1}, "STEAM_GUARD_REJECTED"},
      {{.timed_out = true}, "did not answer within 90s"},
      {{.out = R"({"steam_id": "1"})"}, "issued no game ticket"},
      {{.err = "Ticket error: Access Denied", .exit_code = 1}, "then log in to Velmor again."},
      {{.err = "Logged in as x\n  Error: socket hang up.", .exit_code = 1}, "(socket hang up)."},
      {{.err = "ECONNREFUSED 127.0.0.1:443", .exit_code = 1}, "refused by 127.0.0.1)"},
      {{.err = "  ", .exit_code = 1}, "SteamLoginError: fail"},
  };
  for (const auto& [run, error] : cases) {
    // Only one answer is queued, so a second run would mint a ticket and give "no error": each of
    // these failures must end the attempt at its first run.
    steam_answers = {run};
    EXPECT_THAT(try_ticket(), HasSubstr(error));
  }
  steam_runs.clear();
  // Four answers are queued but three runs expected, which shows that the retries stop by
  // themselves and not for want of failures.
  steam_answers.assign(4, {.err = "LogonSessionReplaced", .exit_code = 1});
  try_ticket();
  EXPECT_EQ(steam_runs.size(), 3u);
  EXPECT_EQ(steam_login_error_kind(steam(), "ECONNREFUSED 10.0.0.1").code, "TRANSIENT");
  EXPECT_GT(steam().cooldown.login_cooldown_check().seconds_left, 0);
}

TEST(HelperResult, JoinsTheAccountWithATokenPrintedEarlier) {
  // Braces that hold no JSON are skipped. The account comes from the last object and token "a"
  // from an earlier one; the object with an empty steam_id contributes nothing.
  EXPECT_EQ(helper_result_parse(R"(working {no json}
      {"refresh_token": "a"}
      {"refresh_token": "b", "steam_id": ""}
      got {"steam_id": "1"} at last)"),
            R"({"steam_id": "1", "refresh_token": "a"})"_json);
  EXPECT_EQ(helper_result_parse("{\n\"steam_id\": 2\n}"), R"({"steam_id": 2})"_json);
  EXPECT_EQ(helper_result_parse("} {"), DynValue(DynObject{}));
}

}  // namespace
}  // namespace velmor::game
