// Signing in through the real program, the real sign-in script and the sealed protocol.
#include "accounts/store/game_account_store.h"
#include "core/files/files.h"
#include "core/files/runtime_root.h"
#include "core/json/json.h"
#include "core/value/value.h"
#include "e2e/support/practice_setup.h"
#include "game/signin/saved_sign_in.h"
#include "game/steam/steam_store.h"

namespace velmor::e2e {
namespace {

using testing::HasSubstr;

constexpr const char* kPassword = "practice-password";
constexpr const char* kLinkPassword = "Practice-Link1";
// The account that an ordinary sign-in reaches; kLinkedId is the one that the data link in the
// first test moves to.
constexpr i64 kOwnId = 410000000001;
constexpr i64 kLinkedId = 410000000009;

class SignIn : public PracticeTest {
 protected:
  Path runtime_folder() const { return velmor.folder() / kRuntimeFolderName / "default"; }
  // Built on the key file that the program wrote, so that the test can open and write the same
  // sealed files. The program must have been started once before, or find_file() has no key to
  // return.
  game::SecretSealer sealer() const { return game::SecretSealer(UserSeal(find_file("seal.key"))); }

  // Searches from the parent of the program's folder, so that files written beside that folder
  // count too. The program file and node_modules are left out because they were installed and not
  // written by a run.
  std::vector<Path> written_files() const {
    std::vector<Path> files;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(velmor.folder().parent_path())) {
      const bool is_installed =
          entry.path() == velmor.file() || contains(entry.path().string(), "node_modules");
      if (entry.is_regular_file() && !is_installed) files.push_back(entry.path());
    }
    return files;
  }

  // Gives the first match, or an empty path when no file has the name.
  Path find_file(std::string_view name) const {
    for (const Path& file : written_files()) {
      if (file.filename() == name) return file;
    }
    return {};
  }

  DynValue session() const { return velmor.get("/api/session").json; }

  // The program signs in by itself after a start, so this waits until that attempt is over; an
  // earlier answer would describe a sign-in still under way.
  DynValue session_after_restart() {
    EXPECT_EQ(velmor.stop(), 0);
    EXPECT_TRUE(velmor.start());
    EXPECT_TRUE(eventually([&] { return !session()["signing_in"].truthy(); }));
    return session();
  }

  // Writes straight into the account store, past the program's API. The program takes up the
  // account at its next sign-in, so a caller has to post a login or restart afterwards.
  void make_account_active(const std::string& slug, i64 viewer_id,
                           const std::string& link_password) {
    SystemClock clock;
    accounts::GameAccountStore store(runtime_folder(), sealer(), clock);
    store.account_upsert(
        {.transfer_password = link_password, .name = slug, .viewer_id = viewer_id});
    // Comes after the upsert because it picks the account by the name just stored.
    store.active_set(slug);
  }
  void make_linked_account_active(const std::string& link_password) {
    make_account_active("alt", kLinkedId, link_password);
  }

  // The request may name an amount and a source; with an amount alone, the refill is paid in
  // drinks.
  DynValue refill(const DynObject& request = {}) const {
    return velmor.post("/api/resources/recover-tp", request).json;
  }
  // Empties the TP only on the game's side; the caller signs in again so that the program learns
  // of it.
  void drain_tp() const { game.control("account", DynObject{{"viewer_id", kOwnId}, {"tp", 0}}); }
};

TEST_F(SignIn, OneSignInOutlastsARestartAnUpdateAndADataLinkAndLeavesNoSecret) {
  ASSERT_TRUE(start_signed_in());
  const DynObject selection{{"trainee", DynObject{{"id", "100101"}}}};
  EXPECT_EQ(velmor.post("/api/selection", {{"selection", selection}}).json["success"], true);

  // The game moves on to another client version while the program is signed in; the restarted
  // program must adopt it and keep both the account and the selection.
  game.control("versions", DynObject{{"app_ver", "1.36.1"}});
  const DynValue home = session_after_restart();
  EXPECT_EQ(home["account"]["viewer_id"], std::to_string(kOwnId));
  EXPECT_EQ(home["selection"], selection);
  for (const auto list : {"razo", "supports", "decks", "parents"}) EXPECT_TRUE(home[list].truthy());
  const DynValue diagnostics = velmor.get("/api/login/diagnostics").json;
  EXPECT_EQ(diagnostics["client"]["app_ver"], "1.36.1");

  // The refused link comes first, to show that its failure neither goes unnoticed nor stands in
  // the way of the right password, which also clears the notice.
  make_linked_account_active("wrong-link");
  EXPECT_EQ(velmor.post("/api/login").json["signin_attention"]["cause"], "DATA_LINK_REFUSED");
  make_linked_account_active(kLinkPassword);
  const DynValue moved = velmor.post("/api/login").json;
  EXPECT_EQ(moved["account"]["viewer_id"], std::to_string(kLinkedId));
  EXPECT_TRUE(moved["signin_attention"].is_null());

  // Gathers everything a person could read: first the output and the answers, then, once the
  // program has stopped and written its last, the raw bytes of its files.
  std::string readable = velmor.output() + json_dumps(DynArray{home, diagnostics, moved});
  ASSERT_EQ(velmor.stop(), 0);
  for (const Path& file : written_files()) readable += read_file_bytes(file);
  SystemClock clock;
  // The device's secrets are made during the run, so the test has to unseal them from the saved
  // state to know what to search for.
  const DynValue device =
      game::saved_session_fields(game::auth_state_path(runtime_folder()), sealer());
  const DynArray secrets{
      kPassword,
      kLinkPassword,
      game::SteamStore(runtime_folder(), sealer(), clock).account().refresh_token,
      device["auth_key"],
      device["udid"],
      device["steam_session_ticket"]};
  for (const DynValue& secret : secrets)
    EXPECT_FALSE(contains(readable, secret.text())) << py_str(secret);
}

TEST_F(SignIn, SteamsAnswersReachTheUser) {
  ASSERT_TRUE(velmor.start());
  const auto log_in = [&](const char* user, const char* password, const char* code = "") {
    return velmor
        .post("/api/steam/login", {{"username", user}, {"password", password}, {"code", code}})
        .json;
  };
  // A name of blanks alone counts as no name.
  EXPECT_EQ(log_in(" ", "")["detail"], "Enter your Steam username.");
  EXPECT_EQ(log_in("guarded", kPassword)["needs_2fa"], true);
  EXPECT_EQ(log_in("guarded", kPassword, "WRONG")["code_rejected"], true);
  EXPECT_EQ(log_in("guarded", kPassword, "pr4-ct")["success"], true);
  // No password this time: the name is matched without regard to case or outer blanks, and the
  // sign-in saved by the line before is used.
  EXPECT_EQ(log_in(" GUARDED ", "")["success"], true);
  EXPECT_EQ(velmor.get("/api/steam/status").json["ready"], true);

  // Logging out of Steam forgets that saved sign-in, so the request that passed without a password
  // now asks for one.
  EXPECT_EQ(velmor.post("/api/steam/logout").json["success"], true);
  EXPECT_THAT(log_in("guarded", "")["detail"].text(), HasSubstr("Enter your Steam password"));
  EXPECT_EQ(velmor.post("/api/logout").json["success"], true);
  EXPECT_EQ(session()["success"], false);

  // Steam accepts this user, but there is no game account behind it, which the session reports as
  // a problem of its own.
  EXPECT_EQ(log_in("newcomer", kPassword)["seat"]["empty"], true);
  EXPECT_EQ(session()["signin_problem"]["cause"], "EMPTY_SEAT");
  EXPECT_EQ(log_in("throttled", kPassword)["throttled"], true);
}

TEST_F(SignIn, ARefusedSavedSessionGivesWayToTheSavedPassword) {
  ASSERT_TRUE(velmor.start());
  // The practice user whose saved Steam session is refused later. The first sign-in needs the
  // password, and the restart has to fall back on the saved copy of it.
  const DynValue first =
      velmor.post("/api/steam/login", {{"username", "expired"}, {"password", kPassword}}).json;
  ASSERT_EQ(first["success"], true) << json_dumps(first);

  EXPECT_EQ(session_after_restart()["account"]["viewer_id"], "410000000005");
  EXPECT_THAT(velmor.output(), HasSubstr("the saved Steam session was refused"));
}

TEST_F(SignIn, ASignupWhoseAnswerWasCutShortIsNotSentAgainWithoutAWayBack) {
  // A truncated answer leaves open whether the game created the account. Another signup could
  // create a second one, so the program must hold back even after a restart.
  game.plan_faults(DynArray{DynObject{{"kind", "truncate"}, {"endpoint", "signup"}}});
  ASSERT_TRUE(velmor.start());
  EXPECT_THAT(sign_in()["detail"].text(), HasSubstr("undecodable reply"));
  EXPECT_THAT(session_after_restart()["signin_problem"]["message"].text(),
              HasSubstr("won't send another signup without a way back"));

  // The link password is the way back: with it the program can reach the existing account without
  // a signup. This has to follow the first start, which writes the key that sealer() needs.
  make_account_active("main", kOwnId, kLinkPassword);
  EXPECT_EQ(session_after_restart()["account"]["viewer_id"], std::to_string(kOwnId));
}

TEST_F(SignIn, TpIsRefilledAlsoAfterTheSessionHasExpired) {
  ASSERT_TRUE(start_signed_in());
  EXPECT_EQ(refill()["detail"], "TP is already full.");
  drain_tp();
  // The program must know of the empty TP before its session ends, or it could still take the TP
  // for full.
  ASSERT_EQ(velmor.post("/api/login").json["success"], true);

  // From here the program's session is void in the game, so the refill has to sign in again on its
  // own and still go through. Sixty TP cost two drinks, thirty each.
  game.control("end_sessions");
  const DynValue drunk = refill({{"amount", 60}});
  EXPECT_EQ(drunk["used"], "2 drinks");
  EXPECT_GE(drunk["tp"]["current"].as_int(), 60);
  EXPECT_EQ(refill({{"source", "jewels"}})["used"], "1×30 with carats");
  // The status after paying with carats must agree with the account in the session, so neither may
  // keep the balance from before.
  EXPECT_EQ(velmor.get("/api/resources/status").json["carats"],
            session()["account"]["carrots"]["total"]);
}

// The clock rate goes into the environment before start(), since a process gets its environment
// when it is launched.
TEST_F(SignIn, ARefusalOfTheNetworkHoldsAcrossARestart) {
  // The hold lasts two minutes, which a fast clock would have passed by the restart.
  velmor.environment.emplace_back("VELMOR_CLOCK_RATE", "1");
  game.plan_faults(R"([{"kind": "http_status", "code": 403}])"_json);
  ASSERT_TRUE(velmor.start());
  EXPECT_EQ(sign_in()["success"], false);
  // The new process has to name the same cause, so the hold must be kept on disk and not only in
  // memory.
  EXPECT_EQ(session_after_restart()["signin_problem"]["cause"], "GAME_BLOCKED");
}

TEST_F(SignIn, AnUnreadableSignInReplyFailsCleanlyAndLeavesTheDeviceAsItWas) {
  ASSERT_TRUE(start_signed_in());
  ASSERT_EQ(velmor.stop(), 0);
  const Path saved = game::auth_state_path(runtime_folder());
  // Taken after a good sign-in and with the program stopped, as the state that every failed
  // attempt below must leave untouched.
  const DynValue device = game::saved_session_fields(saved, sealer());

  for (const char* kind : {"truncate", "garbage"}) {
    // Times -1 keeps the fault in force for every attempt, so that a retry cannot succeed and hide
    // the failure.
    game.plan_faults(
        DynArray{DynObject{{"kind", kind}, {"endpoint", "session_start"}, {"times", -1}}});
    const DynValue refused = session_after_restart();
    EXPECT_EQ(refused["success"], false) << kind;
    EXPECT_THAT(json_dumps(refused), HasSubstr("undecodable reply")) << kind;
    EXPECT_EQ(game::saved_session_fields(saved, sealer()), device) << kind;
  }
  game.plan_faults(DynArray{});
  // With the faults gone, the same account comes back without a new login from the user, which
  // shows that the saved device still works.
  EXPECT_EQ(session_after_restart()["account"]["viewer_id"], std::to_string(kOwnId));
}

}  // namespace
}  // namespace velmor::e2e
