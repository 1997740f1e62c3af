/*
 * Drives the account routes against a scripted game server and checks the JSON they answer, the
 * account store behind them and the session that is left. A test saves accounts, opens a session
 * if it needs one, queues the game's replies, then calls a route through the client. A switch, a
 * reach, a visit and a verified save of the active account work in a job on another thread, so
 * tests wait with job_end() before they look at the outcome. Data Link replies have to be queued
 * before the post that starts the job, in the order the job signs in. The active account and the
 * account that holds the session are separate facts, and many tests set them apart on purpose.
 */
#include "web/accounts/accounts_routes.h"

#include "accounts/signin/active_account.h"
#include "accounts/support/account_harness.h"
#include "control/accounts/account_job.h"
#include "control/accounts/account_requests.h"
#include "core/text/encoding.h"
#include "data/sqlite/database.h"
#include "roster/upgrades/upgrade_queue.h"
#include "web/support/route_client.h"

namespace velmor::web {
namespace {

using testing::AllOf;
using testing::Each;
using testing::Ge;
using testing::HasSubstr;
using testing::Le;
using testing::Not;
using testing::StartsWith;

// The account open_session() signs in as; the snapshot test spells the same ID out as
// 111122223333.
constexpr i64 kHomeId = game::GameHarness::kViewerId;
constexpr i64 kOtherId = 444455556666;

// The harness is a base class, so its system, game and settings exist before the members below
// that are built from them.
struct AccountsRoutes : testing::Test, accounts::AccountHarness {
  AccountsRoutes() {
    // Standing answers for the whole test, so that a test scripts just the replies it is about.
    for (const auto* key :
         {"story_event_info", "load_career", "trained_chara_list", "friend_support_list"}) {
      game.server.reply_always(key);
    }
    // Whatever ID is looked up, the game calls it Other. A one-time refusal queued by a test goes
    // first, and later lookups fall back to this answer.
    game.server.reply_always("data_link_lookup", R"({"name": "Other"})"_json);
    // The route gets a callback that reads career_records at the time of the request, so a test
    // can replace the records between two requests.
    add_accounts_routes(client.table, {jobs, [this] { return career_records; }});
  }

  // "home" holds the session and is active; "other" is reached by Data Link.
  void save_two_accounts(std::string_view home_password = "home-pw") {
    // The .name given here ends up as the slug: the snapshot test reads slug "home" and an empty
    // "name" from this account. An empty home_password leaves home without a way back once its
    // session is gone.
    system.store.account_upsert({.transfer_password = std::string(home_password),
                                 .name = "home",
                                 .label = "Home",
                                 .viewer_id = kHomeId});
    system.store.account_upsert({.transfer_password = "other-pw",
                                 .name = "other",
                                 .label = "Other",
                                 .viewer_id = kOtherId});
    // This marks home as active but signs nobody in; a test that needs a session calls
    // open_session() itself.
    accounts::active_account_save(system, "home");
  }
  // The next Data Link lands on that account.
  void data_link_to(i64 viewer_id) {
    // One reply serves one sign-in, so a visit that goes to other and returns home needs two of
    // them, in that order. The viewer ID travels as text and the key is 48 filler bytes in base64.
    game.server.reply("data_link_chain",
                      DynObject{{"chained_viewer_id", std::to_string(viewer_id)},
                                {"auth_key", base64_encode(std::string(48, 'm'))}});
  }
  // Waits for the job and answers its status as the dashboard sees it.
  DynValue job_end() {
    // Joining before the request means the status is read after the job's last change to it, with
    // no polling.
    threads.join_all();
    return client.get("/api/accounts/status").json["op"];
  }
  // 0 without a session.
  i64 session_viewer_id() {
    // lock() gives an owning pointer, so the session cannot go away between the null check and the
    // read of its ID.
    const auto session = game.system->client.lock();
    return session ? session->identity.viewer_id : 0;
  }

  // Members are built from top to bottom, and several keep to what stands above them: run takes
  // the folder's path, work takes run, host takes work, run and stopping, and jobs takes host and
  // threads. Keep that order when adding one.
  CapturedLog log;
  TempFolder state_folder;
  career::RunState run{career::SessionStatsStore(state_folder.path(), 0)};
  control::WorkRegistry work{run};
  StopSignal stopping;
  control::SignInHost host{system, work, run, game.clock, stopping};
  ThreadGroup threads;
  control::AccountJobs jobs{host, threads};
  DynArray career_records;
  RouteClient client;
};

// An empty store still answers with its full shape, attention being null. After that the session
// is on home while other is active, and that gap is what attention reports.
TEST_F(AccountsRoutes, TheListingShowsWhyTheSessionIsNotOnTheActiveAccount) {
  const DynValue empty = client.get("/api/accounts").json;
  EXPECT_EQ(empty["accounts"], DynArray{});
  EXPECT_EQ(empty["attention"], nullptr);
  EXPECT_EQ(empty["over_cap"], 0);
  EXPECT_EQ(empty["op"]["running"], false);

  save_two_accounts();
  accounts::active_account_save(system, "other");
  open_session();
  const DynValue listing = client.get("/api/accounts").json;
  EXPECT_EQ(listing["active_slug"], "other");
  EXPECT_EQ(listing["session_viewer_id"], kHomeId);
  EXPECT_EQ(listing["attention"]["cause"], "NOT_MOVED");
  ASSERT_EQ(listing["accounts"].size(), 2);
  EXPECT_EQ(listing["accounts"][0]["is_session"], true);
  // The account that holds the session needs no reaching, so its reach is empty; the cause stands
  // on the active account that was not moved to.
  EXPECT_EQ(listing["accounts"][0]["reach"], "");
  EXPECT_EQ(listing["accounts"][1]["reach"], "NOT_MOVED");
  // The raw body is searched, not one field, so a password that leaked under another key would
  // fail here too.
  EXPECT_THAT(client.get("/api/accounts").body, Not(HasSubstr("other-pw")));
}

TEST_F(AccountsRoutes, AFullStoreIsTheNoticeWhenNoAccountIsActive) {
  // IDs 1 to 12 fill the store up to kAccountCap. The session's own ID is not among them, so the
  // account in use is unsaved and has no room left.
  for (i64 id = 1; id <= static_cast<i64>(accounts::kAccountCap); ++id) {
    system.store.account_upsert({.viewer_id = id});
  }
  open_session();
  const DynValue notice = client.get("/api/accounts").json["attention"];
  EXPECT_EQ(notice["cause"], "ACCOUNTS_FULL");
  EXPECT_THAT(notice["message"].text(), StartsWith("12 accounts are saved - remove one to add"));
  // The same text stands under both keys, because no other cause takes the notice's place.
  EXPECT_EQ(notice["accounts_full"], notice["message"]);
}

TEST_F(AccountsRoutes, EachCardCountsWhatItsAccountDidToday) {
  save_two_accounts();
  // These settings count for home, the active account. Other has none of its own saved, so its
  // card falls back to the mode "algorithmic".
  settings.set("selection", R"({"trainee": {"name": "Swift"}})"_json);
  settings.set("ui2", R"({"training_mode": "independent", "it_focus": "12"})"_json);
  // The two records of June 15 add up to 1200 + 300 = 1500 fans. The one without a mode counts as
  // a career, the independent one under "its", and the 9000 fans of June 14 are left out.
  career_records = R"([
    {"ts": "2025-06-15T15:05:00Z", "account": "home", "fans": 1200},
    {"ts": "2025-06-15T15:06:00Z", "account": "home", "fans": 300, "mode": "independent"},
    {"ts": "2025-06-14T15:05:00Z", "account": "home", "fans": 9000}])"_json.items();
  // Other's card is fed from elsewhere: the 50 carats come from the detail of its visit in the
  // activity log, and team_eval from its saved state.
  system.activity.account_activity_append(
      "other", {.kind = "visit", .title = "Visit completed", .detail = R"({"carats": 50})"_json});
  system.states.account_state_write("other", R"({"team_rank": "A", "team_eval": "7"})"_json);

  const DynValue accounts = client.get("/api/accounts").json["accounts"];
  // Numbers kept as text come back as numbers: it_focus "12" is shown as 12, and team_eval "7" as
  // 7 on the other card.
  EXPECT_EQ(accounts[0]["card"], R"({"trainee": "Swift", "mode": "independent", "it_focus": 12,
    "dailies_on": null, "today": {"fans": 1500, "careers": 1, "its": 1, "claims": 0, "carats": 0,
    "presents": 0, "missions": 0, "dailies": 0}})"_json);
  EXPECT_EQ(accounts[1]["card"]["today"]["carats"], 50);
  EXPECT_EQ(accounts[1]["card"]["mode"], "algorithmic");
  EXPECT_EQ(accounts[1]["card"]["team_eval"], 7);

  // A list cannot serve as an account key. The bad record costs the card but not the listing,
  // which still answers, and the reason goes to the log.
  career_records = R"([{"ts": "2025-06-15T15:05:00Z", "account": ["x"]}])"_json.items();
  EXPECT_FALSE(client.get("/api/accounts").json["accounts"][0].contains("card"));
  EXPECT_TRUE(log.contains("account card facts skipped: unhashable type: 'list'"));
}

TEST_F(AccountsRoutes, TheStatusShowsTheNewestLogLinesAndABrokenStatusIsAFault) {
  for (int line = 0; line < 20; ++line) {
    work.account_action_log(std::to_string(line), "info", "12:00:00");
  }
  const DynValue op = client.get("/api/accounts/status").json["op"];
  ASSERT_EQ(op["log"].size(), 14);
  EXPECT_EQ(op["log"][0]["detail"], "6");

  // A number where the list of lines belongs makes the status impossible to build. The client gets
  // a bare 500, and the reason is found in the log alone.
  work.account_action_update({{"log", 5}});
  const Answer broken = client.get("/api/accounts/status");
  EXPECT_EQ(broken.status, 500);
  EXPECT_EQ(broken.body, "Internal Server Error");
  EXPECT_TRUE(log.contains("accounts route failed: 'int' object is not iterable"));
}

TEST_F(AccountsRoutes, SavingChecksThePasswordAndMovesToTheActiveAccountThatWaitedForIt) {
  // An empty body is asked for the Trainer ID. With verify set the password is asked for first,
  // although the ID is missing there as well.
  EXPECT_EQ(client.post("/api/accounts", {}).json["detail"],
            "A Trainer ID is required - the 12-digit number under your trainer name in game.");
  EXPECT_EQ(client.post("/api/accounts", {{"verify", true}}).json["detail"],
            "Enter the account's Data Link password to verify it.");

  save_two_accounts();
  // Saving other again with an empty password leaves the active account out of reach until the
  // post below brings one.
  system.store.account_upsert({.transfer_password = "", .name = "other", .viewer_id = kOtherId});
  accounts::active_account_save(system, "other");
  open_session();
  // The post starts the move by itself once the password is verified, so the Data Link reply has
  // to be waiting already.
  data_link_to(kOtherId);
  const DynValue saved = client
                             .post("/api/accounts", {{"slug", "other"},
                                                     {"viewer_id", kOtherId},
                                                     {"transfer_password", "other-pw"},
                                                     {"verify", true}})
                             .json;
  EXPECT_EQ(saved["verified"]["name"], "Other");
  EXPECT_EQ(saved["moving"], true);
  EXPECT_THAT(saved["detail"].text(),
              AllOf(HasSubstr("Verified - Trainer ID 444455556666 is Other."),
                    HasSubstr("Velmor is moving to Other now")));
  EXPECT_EQ(saved["account"]["has_password"], true);

  // The reply above came while the move was still to be done; that the session changed accounts
  // can be checked only after the job.
  const DynValue op = job_end();
  EXPECT_EQ(op["phase"], "done");
  EXPECT_EQ(op["error"], "");
  EXPECT_EQ(session_viewer_id(), kOtherId);
  EXPECT_EQ(system.store.active_slug_read(), "other");
}

TEST_F(AccountsRoutes, ASaveThatFailsAtAnyStepKeepsTheStoredAccount) {
  save_two_accounts();
  // Each pass breaks one step of saving the file: a full disk while writing, an I/O error while
  // flushing, a denied rename at the end. The failure lives for one pass, so the next starts with
  // just its own.
  for (const auto& [step, error_number] : {std::pair{platform::FileStep::Write, ENOSPC},
                                           {platform::FileStep::Flush, EIO},
                                           {platform::FileStep::Rename, EACCES}}) {
    const FileFailure failure(step, error_number);
    const DynValue saved =
        client.post("/api/accounts", {{"slug", "home"}, {"viewer_id", kHomeId}, {"label", "New"}})
            .json;
    EXPECT_EQ(saved["success"], false) << py_str(saved);
    // The system's own words for the error have to reach the user, not just a general failure.
    EXPECT_THAT(saved["detail"].text(), HasSubstr(std::strerror(error_number)));
  }
  // Three attempts to store "New" have failed by now, so "Home" shows that neither the file nor
  // the copy that is read took the change.
  EXPECT_EQ(system.store.account_by_slug("home")["label"], "Home");
  EXPECT_TRUE(log.contains("No space left on device")) << log.text();
}

TEST_F(AccountsRoutes, ALookupRefusalIsStoredOnTheAccountWhenVerifying) {
  save_two_accounts();
  open_session();
  // Home holds the session, so the answer rests on that and not on a check of its password.
  EXPECT_EQ(client.post("/api/accounts/verify", {{"slug", "home"}}).json["detail"],
            "Velmor is signed in to Home right now - no Data Link password is needed to reach it "
            "while it holds the Steam seat.");
  // The refusal is used up by the first check. The second one meets the standing lookup answer and
  // succeeds with the same stored password.
  game.server.refuse("data_link_lookup", 1801);
  const DynValue refused = client.post("/api/accounts/verify", {{"slug", "other"}}).json;
  EXPECT_EQ(refused["success"], false);
  const std::string stored = system.store.account_by_slug("other")["last_error"].text();
  // The reply starts with the very text that was stored, so the account card and the answer agree
  // on the cause.
  EXPECT_THAT(refused["detail"].text(), AllOf(StartsWith(stored), HasSubstr("error 1801")));

  const DynValue checked = client.post("/api/accounts/verify", {{"slug", "other"}}).json;
  EXPECT_EQ(checked["detail"],
            "Trainer ID 444455556666 and its Data Link password are right - Other.");
  // A check that succeeds has to clear the earlier error, or the account would go on showing a
  // refusal that no longer holds.
  EXPECT_EQ(system.store.account_by_slug("other")["last_error"], "");
}

TEST_F(AccountsRoutes, DeletingRefusesTheSignedInAccountAndForgetsTheActiveOne) {
  save_two_accounts();
  // Active and signed in are set apart here to show which one blocks a delete: home is refused for
  // its session, while other may go although it is active.
  accounts::active_account_save(system, "other");
  open_session();
  EXPECT_EQ(client.post("/api/accounts/delete", {{"slug", "home"}}).json["detail"],
            "Velmor is signed in to Home right now. Switch to another account first, then delete "
            "it.");
  EXPECT_EQ(client.post("/api/accounts/delete", {{"slug", "gone"}}).json["detail"],
            "There is no saved account 'gone'.");

  const DynValue deleted = client.post("/api/accounts/delete", {{"slug", "other"}}).json;
  EXPECT_EQ(deleted["success"], true);
  EXPECT_EQ(deleted["accounts"].size(), 1);
  // The active slug is kept in the store and in the settings, and both are emptied; one left
  // behind would name an account that is gone.
  EXPECT_EQ(system.store.active_slug_read(), "");
  EXPECT_EQ(settings.get("active_instance_slug"), "");
}

TEST_F(AccountsRoutes, ASwitchThatWouldStrandTheAccountInUseWaitsForForce) {
  // Home has no password saved, so leaving it would lose the way back. That is what "strands"
  // warns of.
  save_two_accounts("");
  open_session();
  const DynValue refused = client.post("/api/accounts/switch", {{"slug", "other"}}).json;
  EXPECT_EQ(refused["strands"], true);
  EXPECT_THAT(refused["detail"].text(), HasSubstr("Save Home's Data Link password first"));
  EXPECT_EQ(client.post("/api/accounts/switch", {{"slug", ""}}).json["detail"],
            "There is no saved account ''.");

  settings.set("trainer_profile", "home profile");
  // The refused switch started no job and used no reply, so a single Data Link reply is enough for
  // the forced one.
  data_link_to(kOtherId);
  EXPECT_EQ(
      client.post("/api/accounts/switch", {{"slug", "other"}, {"force", true}}).json["detail"],
      "Switching to Other - watch the status for progress.");
  const DynValue op = job_end();
  EXPECT_EQ(op["phase"], "done");
  EXPECT_EQ(op["log"][op["log"].size() - 1]["detail"], "Now running on Other.");
  EXPECT_EQ(session_viewer_id(), kOtherId);
  EXPECT_EQ(system.store.active_slug_read(), "other");
}

TEST_F(AccountsRoutes, ASwitchToAnAccountWithoutAWayInFailsAndKeepsTheSession) {
  save_two_accounts();
  // Other has neither a password nor the session, so there is no way in. The job finds this out,
  // and its status and the account's last_error carry the same text.
  system.store.account_upsert({.transfer_password = "", .name = "other", .viewer_id = kOtherId});
  open_session();
  client.post("/api/accounts/switch", {{"slug", "other"}});
  const DynValue op = job_end();
  EXPECT_EQ(op["running"], false);
  EXPECT_THAT(op["error"].text(),
              HasSubstr("has no Data Link password saved, and it does not hold"));
  EXPECT_EQ(system.store.account_by_slug("other")["last_error"], op["error"]);
  EXPECT_EQ(session_viewer_id(), kHomeId);
  // The active slug stays on home as well, so a failed switch does not leave active account and
  // session apart.
  EXPECT_EQ(system.store.active_slug_read(), "home");
}

TEST_F(AccountsRoutes, ASwitchKeepsTheSettingsOfEachAccountApart) {
  save_two_accounts();
  open_session();
  // Set while home is in use, so the switch has to put it away in home's overlay and not carry it
  // over to other.
  settings.set("daily_race_focus", "jupiter");
  system.store.save_overlay(
      "other", R"({"selection": {"trainee": 1}, "account_rotation": {"enabled": true}})"_json);

  data_link_to(kOtherId);
  client.post("/api/accounts/switch", {{"slug", "other"}});
  EXPECT_EQ(job_end()["phase"], "done");
  EXPECT_EQ(settings.get("daily_race_focus"), nullptr);
  EXPECT_EQ(settings.get("selection"), R"({"trainee": 1})"_json);
  // Other's overlay asks for rotation, yet it reads as off after the switch: account_rotation is
  // not taken from an account's overlay, and home's overlay does not receive it either.
  EXPECT_EQ(settings.get("account_rotation")["enabled"], false);
  EXPECT_EQ(system.store.account_overlay_read("home"), R"({"daily_race_focus": "jupiter"})"_json);
}

TEST_F(AccountsRoutes, AReachOfTheAccountThatHoldsTheSessionHasNothingToDo) {
  EXPECT_EQ(client.post("/api/accounts/reach").json["detail"],
            "There is no active account to move to.");
  save_two_accounts();
  open_session();
  const DynValue reply = client.post("/api/accounts/reach").json;
  EXPECT_EQ(reply["moving"], false);
  EXPECT_EQ(reply["detail"], "Velmor is already signed in to Home.");

  // Moving the active mark alone gives the same request something to do: it now differs from the
  // session, and a job closes the gap.
  accounts::active_account_save(system, "other");
  data_link_to(kOtherId);
  EXPECT_EQ(client.post("/api/accounts/reach").json["moving"], true);
  EXPECT_EQ(job_end()["phase"], "done");
  EXPECT_EQ(session_viewer_id(), kOtherId);
}

TEST_F(AccountsRoutes, AVisitStartsAtHomeAndComesBackThere) {
  save_two_accounts();
  open_session();
  // None of the three entries names an account, so the list counts as empty. A list nested inside
  // the list is a fault instead, even next to a valid slug.
  EXPECT_EQ(
      client.post("/api/accounts/visit", {{"slugs", R"([0, null, "none"])"_json}}).json["detail"],
      "Pick an account to visit.");
  EXPECT_EQ(client.post("/api/accounts/visit", {{"slugs", R"(["home", ["x"]])"_json}}).status, 500);
  // Nothing can collect rewards yet, so the claim says so rather than reporting an empty success.
  const DynValue claim = client.post("/api/accounts/claim", {{"slugs", R"(["home"])"_json}}).json;
  EXPECT_EQ(claim["success"], false);
  EXPECT_EQ(claim["detail"], control::kNoRewardClaimsText);

  // Home is visited first within the session it already has. The first reply takes the job to
  // other and the second brings it back.
  data_link_to(kOtherId);
  data_link_to(kHomeId);
  // Work waiting for other is done during its visit. The trainee is not on the account, so the
  // step ends with a message saying so, read from the saved state below.
  roster::UpgradeQueue(system.states, "other").potential_batch_queue({{9, 1, 2}}, 0);
  // Home is named twice but counted once, which makes two accounts. The results start with home
  // although other was asked for first.
  EXPECT_EQ(client.post("/api/accounts/visit", {{"slugs", R"(["other", "home", "home"])"_json}})
                .json["detail"],
            "Visiting 2 account(s) - watch the status for progress.");
  const DynValue op = job_end();
  EXPECT_EQ(op["phase"], "done");
  ASSERT_EQ(op["results"].size(), 2);
  EXPECT_EQ(op["results"][0]["slug"], "home");
  // The result row still has the empty name from before the visit, while the store has the game's
  // name for the account afterwards.
  EXPECT_EQ(op["results"][1], R"({"slug": "other", "name": "", "ok": true, "error": ""})"_json);
  EXPECT_EQ(session_viewer_id(), kHomeId);
  EXPECT_EQ(system.store.account_by_slug("other")["name"], "Other");
  EXPECT_EQ(system.activity.activity_log_tail("other", 1)[0]["title"], "Visit completed");
  EXPECT_TRUE(system.states.account_state_exists("other"));
  EXPECT_THAT(
      system.states.account_state_read("other")["potential_results"]["steps"][0]["message"].text(),
      HasSubstr("no longer has this trainee"));
}

TEST_F(AccountsRoutes, AVisitThatCannotComeBackKeepsTheSessionItHas) {
  save_two_accounts();
  // The replies are used in order: the first takes the visit to other, and the refusal meets the
  // way back to home.
  data_link_to(kOtherId);
  game.server.refuse("data_link_chain", 1801);
  client.post("/api/accounts/visit", {{"slugs", R"(["other"])"_json}});
  const DynValue op = job_end();
  EXPECT_EQ(op["running"], false);
  EXPECT_NE(op["error"], "");
  // The visit itself went well and its result stays so; the failed return is told in the job's
  // error, and the session on other is kept.
  EXPECT_EQ(op["results"][0]["ok"], true);
  EXPECT_EQ(session_viewer_id(), kOtherId);
}

TEST_F(AccountsRoutes, AVisitWithNoHomeToComeBackToKeepsItsSignIn) {
  // The store is full, and the job's own sign-in lands on kHomeId, which is not among the saved
  // IDs. There is no saved home to return to, so the job ends before it visits anyone.
  for (i64 id = 1; id <= static_cast<i64>(accounts::kAccountCap); ++id) {
    system.store.account_upsert({.transfer_password = "pw", .viewer_id = id});
  }
  // A single "slug" is taken as well as a list. An account saved without a name gets its slug from
  // its ID, here Trainer_1.
  client.post("/api/accounts/visit", {{"slug", "Trainer_1"}});
  const DynValue op = job_end();
  EXPECT_THAT(op["error"].text(), StartsWith("12 accounts are saved"));
  EXPECT_EQ(op["results"], DynArray{});
  EXPECT_EQ(session_viewer_id(), kHomeId);
}

TEST_F(AccountsRoutes, AVisitedAccountThatFailsDoesNotEndTheVisit) {
  save_two_accounts();
  system.store.account_upsert({.transfer_password = "", .name = "other", .viewer_id = kOtherId});
  open_session();
  client.post("/api/accounts/visit", {{"all", true}});
  const DynValue op = job_end();
  EXPECT_EQ(op["phase"], "done");
  // Other fails for want of a password, but the job still ends as done. The closing line counts
  // both as visited and only home as up to date.
  EXPECT_EQ(op["results"][1]["error"], "no Data Link password saved");
  EXPECT_EQ(system.activity.activity_log_tail("other", 1)[0]["sub"], "no Data Link password saved");
  EXPECT_EQ(op["log"][op["log"].size() - 1]["detail"], "Visited 2 account(s), 1 up to date.");
}

TEST_F(AccountsRoutes, TheSnapshotAndActivityOfAnAccountAreRead) {
  EXPECT_EQ(client.get("/api/accounts/snapshot?slug=x").json["detail"],
            "There is no saved account 'x'.");
  save_two_accounts();
  // A saved account without any stored state is not an error; has_state tells the two apart.
  EXPECT_EQ(client.get("/api/accounts/snapshot?slug=home").json["has_state"], false);
  system.states.account_state_write("home", R"({"resources": {"tp": 5}})"_json);
  const DynValue snapshot = client.get("/api/accounts/snapshot?slug=home").json["snapshot"];
  // The snapshot is the stored state with the account's slug, name and viewer ID added to it.
  EXPECT_EQ(
      snapshot,
      R"({"resources": {"tp": 5}, "slug": "home", "name": "", "viewer_id": 111122223333})"_json);

  system.activity.account_activity_append("home", {.kind = "visit", .title = "Visit completed"});
  // A limit of 0 still gives the row that is there, while text that is not a number is refused
  // with 422.
  EXPECT_EQ(client.get("/api/accounts/activity?slug=home&limit=0").json["rows"].size(), 1);
  EXPECT_EQ(client.get("/api/accounts/activity?slug=home&limit=abc").status, 422);
}

TEST_F(AccountsRoutes, PastedLinesAreReadByTheirSeparatorsAndEachGetsAResult) {
  EXPECT_EQ(client.post("/api/accounts/import", {{"text", "\n# none\n"}}).json["detail"],
            "Paste one account per line: label (optional), Trainer ID, Data Link password.");
  // Commas, where present, separate the fields, so "123 456 789" is one ID and "pw 1" keeps its
  // space. Without commas a space separates them. The blank line and the comment get no result, so
  // results[1] is the fourth line; "12345" is too short for an ID.
  const DynValue reply =
      client
          .post("/api/accounts/import", {{"text",
                                          "Main, 123 456 789, pw 1\n\n# a comment\n"
                                          "444455556666 pw2\n12345 nope\n222233334444"}})
          .json;
  EXPECT_EQ(reply["detail"], "2 accounts added, 2 not.");
  EXPECT_EQ(reply["results"][0]["label"], "Main");
  EXPECT_EQ(reply["results"][1]["viewer_id"], kOtherId);
  EXPECT_EQ(reply["results"][2]["error"], "no Trainer ID (9-12 digits) on this line");
  EXPECT_EQ(reply["results"][3]["error"], "no Data Link password after the Trainer ID");
  EXPECT_EQ(system.store.transfer_password_plain("Main"), "pw 1");
  EXPECT_EQ(system.store.find_by_viewer(123456789)["label"], "Main");

  // With the check, the game names each account; without a session there is nobody to ask.
  work.account_action_update({});
  // The registration lasts as long as this object, so it has to be named and kept until after the
  // post.
  const auto guard = work.work_register(control::WorkKind::BootSignIn);
  EXPECT_EQ(client.post("/api/accounts/import", {{"text", "333344445555 pw"}, {"verify", true}})
                .json["detail"],
            "Velmor is still signing in from launch - give it a few seconds. Or untick the check.");
}

TEST_F(AccountsRoutes, TheRerollersAccountsAreScannedAndTheGoodOnesImported) {
  TempFolder reroller;
  // The database is a temporary that closes at the end of this statement, before the route opens
  // the file. Gone has a password but is marked discarded, and Bare's password is two blanks.
  data::Database(reroller / "reroller.sqlite", data::Database::Mode::Create)
      .execute(
          "CREATE TABLE accounts (viewer_id, name, transfer_password);"
          "CREATE TABLE secured_accounts (region, viewer_id, status, transfer_password);"
          "INSERT INTO accounts VALUES (555566667777, 'Gone', 'pw'), (987654321, 'Bare', '  '),"
          "  (123456789, 'Rolled', 'pw');"
          "INSERT INTO secured_accounts VALUES ('global', 555566667777, 'discarded', NULL);");
  // Quotes and spaces around the path, as a pasted path may have them, must not keep the folder
  // from being found.
  const std::string folder = "\" " + reroller.path().string() + " \"";
  const DynValue scan = client.post("/api/solvane/scan", {{"folder", folder}}).json;
  EXPECT_EQ(scan["found"], true);
  EXPECT_EQ(scan["discarded"], 1);
  ASSERT_EQ(scan["accounts"].size(), 2);
  EXPECT_EQ(scan["accounts"][0]["key"], "global:123456789");
  EXPECT_EQ(scan["accounts"][0]["importable"], true);
  // A password made of blanks counts as none, so Bare is listed but cannot be imported.
  EXPECT_EQ(scan["accounts"][1]["why"], "Solvane has no Data Link password saved for it");

  // The number 5 is not a key, so the choice counts as empty.
  EXPECT_EQ(client.post("/api/solvane/import", {{"folder", folder}, {"keys", DynArray{5}}})
                .json["detail"],
            "Pick at least one account.");
  const DynValue imported =
      client
          .post("/api/solvane/import",
                {{"folder", folder},
                 {"keys", R"(["global:123456789", "global:555566667777", "global:1"])"_json},
                 {"verify", false}})
          .json;
  // Three keys were sent but two are counted: the discarded account is refused with its reason,
  // and global:1, which the database does not have, is left out.
  EXPECT_EQ(imported["detail"], "1 account added, 1 not.");
  EXPECT_EQ(imported["results"][1]["error"], "Solvane discarded this account");
  // The scan compares with the saved accounts each time, so the account just imported is now
  // marked as added.
  EXPECT_EQ(client.post("/api/solvane/scan", {{"folder", folder}}).json["accounts"][0]["why"],
            "already added as 'Rolled'");
}

TEST(HumanPause, StaysBetweenThreeAndTwentySeconds) {
  // The fixed seed makes the 2000 draws the same on each run.
  PyRandom random(7);
  std::vector<double> pauses;
  for (int draw = 0; draw < 2000; ++draw) pauses.push_back(control::human_pause_seconds(random));
  EXPECT_THAT(pauses, Each(AllOf(Ge(3.0), Le(20.0))));
  // Fewer than half of the draws may sit exactly on a limit, so the range has to come from a real
  // spread and not from cutting most draws off at 3 or 20.
  EXPECT_EQ(std::ranges::count(pauses, 3.0) + std::ranges::count(pauses, 20.0) < 1000, true);
}

}  // namespace
}  // namespace velmor::web
