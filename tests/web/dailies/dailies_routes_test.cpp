/*
 * Checks the dailies routes and the free pull settings routes through the same client the other
 * route tests use. A run is posted, refused or started on its own thread, and followed through the
 * status route until it ends. While it lasts it holds the dailies place in the work registry,
 * which has to be free again afterwards, also when no thread could be started. The free pull tests
 * need no game: they read and write settings in a temporary folder and check that a refused or
 * failed save changes nothing.
 */
#include "web/dailies/dailies_routes.h"

#include <chrono>
#include <thread>

#include "activities/support/practice_dailies.h"
#include "core/json/json.h"
#include "web/support/route_client.h"

namespace velmor::web {
namespace {

using control::WorkKind;

class DailiesRoutes : public activities::PracticeDailies {
 protected:
  // An empty start leaves the control its usual way to start a thread; the fixture further down
  // passes one that throws.
  explicit DailiesRoutes(control::DailiesControl::ThreadStart start = {})
      : dailies(work, services(), std::move(start)) {
    // session_present reads signed_in at each request, so a test can sign out and in again.
    // event_run_queued is left unset here, which is where the route differs from the direct start.
    add_dailies_routes(client.table, {.dailies = dailies,
                                      .settings = settings,
                                      .work = work,
                                      .session_present = [this] { return signed_in; },
                                      .start_block_reason = [] { return std::nullopt; }});
  }

  DynValue run(const DynObject& body) { return client.post("/api/dailies/run", body).json; }
  void wait_for_the_end() {
    // Waits at most 2000 times 5 ms, about ten seconds, so a run that hangs fails the test instead
    // of blocking it.
    for (int tries = 0; dailies.dailies_running() && tries < 2000; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(dailies.dailies_running());
  }
  DynValue status() { return client.get("/api/dailies/status").json; }
  std::string last_line() {
    // The log below is a reference into this value, so it has to stay in a variable of its own.
    const DynValue shown = status();
    const DynArray& log = *shown["status"]["log"].as_array();
    return log.empty() ? "" : py_str(log.back()["msg"]);
  }

  bool signed_in = true;
  // The next three are built in this order because each takes the one before it.
  career::RunState run_state{career::SessionStatsStore(runtime, clock.now())};
  control::WorkRegistry work{run_state};
  control::DailiesControl dailies;
  RouteClient client;
};

TEST_F(DailiesRoutes, RefuseWithTheirOwnWords) {
  signed_in = false;
  EXPECT_EQ(run({{"daily_shop", true}})["detail"], "Not logged in");
  signed_in = true;
  EXPECT_EQ(run({})["detail"], "Select at least one daily to run");
  // 4 is refused, whereas 0 is accepted and stored as 1 in the next test.
  EXPECT_EQ(run({{"daily_shop", true}, {"opponent_strength", 4}})["detail"],
            "opponent_strength must be 1 (strongest), 2 or 3");
  {
    // The registration ends with this block, so the career loop no longer stands in the way of the
    // checks after it.
    const control::WorkRegistration career = work.work_register(WorkKind::CareerLoop);
    EXPECT_EQ(run({{"daily_shop", true}})["detail"],
              "Pause or stop the bot before running dailies.");
  }
  // Marks a run as going without starting a thread, so the refusal can be checked at leisure;
  // dailies_run_end() has to take the mark back.
  ASSERT_TRUE(activities::dailies_run_begin(dailies.env().status));
  EXPECT_EQ(run({{"daily_shop", true}})["detail"], "Dailies are already running");
  activities::dailies_run_end(dailies.env().status);
  EXPECT_EQ(deeds(practice::Deed::PresentReceived), 0);
}

TEST_F(DailiesRoutes, ARunClaimsOnItsThreadHoldingTheDailiesPlace) {
  bool registered_while_running = false;
  // The hook is called whenever the run waits, which is the moment to look whether it holds its
  // place; once seen, the flag stays true.
  clock.on_wait = [&](double) {
    registered_while_running |= work.is_registered(WorkKind::Dailies);
  };
  const DynValue answer = run({{"daily_shop", true}, {"opponent_strength", 0}});
  ASSERT_EQ(answer["success"], true) << json_dumps(answer);
  wait_for_the_end();
  // The hook refers to a local of this test, so it is removed before that local goes away.
  clock.on_wait = nullptr;
  EXPECT_TRUE(registered_while_running);
  EXPECT_FALSE(work.is_registered(WorkKind::Dailies));
  EXPECT_EQ((*settings.snapshot())["last_dailies_request"]["opponent_strength"], 1);
  const DynValue shown = status();
  EXPECT_EQ(shown["running"], false);
  EXPECT_EQ(shown["status"]["finished"], true);
  EXPECT_EQ(shown["status"]["claim"]["total_claimed"], 10);
  EXPECT_EQ(last_line(), "All selected dailies complete.");
  // The run has already claimed all 10, so a claim right after it finds nothing left.
  EXPECT_EQ(client.post("/api/claimables/run").json["total_claimed"], 0);
}

TEST_F(DailiesRoutes, AStopEndsTheRunAsStoppedByTheUserWithNoDayStamp) {
  // The stop is posted from inside the run's own wait, so it surely arrives while the run is
  // going.
  clock.on_wait = [&](double) { client.post("/api/dailies/stop"); };
  ASSERT_EQ(run({{"daily_shop", true}})["success"], true);
  wait_for_the_end();
  clock.on_wait = nullptr;
  EXPECT_EQ(last_line(), "Stopped by user.");
  // A stopped run leaves the day unstamped, so the day does not count as done.
  EXPECT_TRUE(state()["dailies_done_day"].is_null());
  EXPECT_EQ(client.post("/api/dailies/stop").json["success"], true);
}

TEST_F(DailiesRoutes, TheDirectStartRefusesAndRunsAsTheRouteDoes) {
  DailiesRoutesContext direct{.dailies = dailies,
                              .settings = settings,
                              .work = work,
                              .session_present = [] { return true; },
                              .start_block_reason = [] { return std::nullopt; },
                              .event_run_queued = [] { return false; }};
  EXPECT_EQ(dailies_run_direct(direct, DynObject{})["detail"], "Select at least one daily to run");
  // Called directly, a body of the wrong shape is thrown as an error, not answered with a detail.
  // The text counts the bad fields: one here, two in the next call.
  EXPECT_EQ(error_of([&] { dailies_run_direct(direct, R"({"daily_shop": []})"_json); }),
            "ValueError: 1 validation error for DailiesRunRequest");
  EXPECT_EQ(error_of([&] {
              dailies_run_direct(direct, R"({"daily_shop": [], "legend_race_id": "x"})"_json);
            }),
            "ValueError: 2 validation error for DailiesRunRequest");
  // A waiting Run event now press is reason enough for the start-up's callers, not the route's.
  direct.event_run_queued = [] { return true; };
  // The same empty choice is refused by the route and accepted by the direct start, because only
  // the context built here reports a waiting event run.
  EXPECT_EQ(run({})["detail"], "Select at least one daily to run");
  ASSERT_EQ(dailies_run_direct(direct, DynObject{})["success"], true);
  wait_for_the_end();
  EXPECT_EQ(last_line(), "All selected dailies complete.");
  EXPECT_EQ(status()["status"]["claim"]["total_claimed"], 10);
}

class DailiesWithoutThreads : public DailiesRoutes {
 protected:
  // Starting a thread fails as it does when the system has none to give.
  DailiesWithoutThreads()
      : DailiesRoutes([](std::string, std::function<void()>) {
          throw runtime_error("Resource temporarily unavailable");
        }) {}
};

TEST_F(DailiesWithoutThreads, AStartWithoutAThreadIsRefusedAndReleasesTheRun) {
  const DynValue answer = run({{"daily_shop", true}});
  EXPECT_EQ(answer["success"], false);
  EXPECT_EQ(answer["detail"], "the dailies run could not start: Resource temporarily unavailable");
  // Both marks must be taken back, or the next start would be told that dailies are already
  // running.
  EXPECT_FALSE(dailies.dailies_running());
  EXPECT_FALSE(work.is_registered(WorkKind::Dailies));
  EXPECT_EQ(deeds(practice::Deed::PresentReceived), 0);
}

}  // namespace
}  // namespace velmor::web

namespace velmor::web {
namespace {

class FreePullRoutes : public ::testing::Test {
 protected:
  FreePullRoutes() { add_free_pull_routes(client.table, settings); }

  DynValue post(std::string_view body) {
    return client.post_text("/api/dailies/free_pulls", body).json;
  }

  TempFolder folder;
  ManualClock clock;
  CapturedLog log;
  // Built from folder and clock, so it has to stay below them.
  SettingsStore settings{
      config_load(folder / "profile/config.json", {UserSeal(folder / "key")}, clock)};
  RouteClient client;
};

TEST_F(FreePullRoutes, ReadTheDefaultsAndStoreOnlyWhatIsGiven) {
  EXPECT_EQ(client.get("/api/dailies/free_pulls").json,
            R"({"success": true, "free_pulls": true, "free_pulls_off": [], "event_chores": true,
                "event_spin_all": false})"_json);
  // The repeated 3 is dropped and the order given is kept: [3, 3, 1] becomes [3, 1].
  EXPECT_EQ(post(R"({"free_pulls_off": [3, 3, 1], "event_spin_all": true})")["free_pulls_off"],
            R"([3, 1])"_json);
  // A key that was not sent is not written, so it goes on following the default.
  EXPECT_FALSE(settings.snapshot()->as_object()->contains("free_pulls"));
  EXPECT_EQ((*settings.snapshot())["event_spin_all"], true);
}

TEST_F(FreePullRoutes, RefuseWhatIsNotASettingAndChangeNothing) {
  // With two bad fields the first is the one named. Banner ids are whole numbers from 1 up, so 1.0
  // and 0 are both refused.
  const struct {
    std::string body, detail;
  } cases[] = {
      {"", "expected a JSON object"},
      {"[1]", "expected a JSON object"},
      {R"({"free_pulls": 1})", "free_pulls must be true or false"},
      {R"({"free_pulls": "x", "event_chores": "y"})", "free_pulls must be true or false"},
      {R"({"event_chores": false, "free_pulls_off": "x"})",
       "free_pulls_off must be a list of banner ids"},
      {R"({"free_pulls_off": [1.0]})", "free_pulls_off must be a list of banner ids"},
      {R"({"free_pulls_off": [0]})", "free_pulls_off must be a list of banner ids"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.body);
    EXPECT_EQ(post(row.body)["detail"], row.detail);
  }
  // One case sent a valid event_chores next to a bad list. It must not be stored, so the whole
  // body is checked before anything is written.
  EXPECT_FALSE(settings.snapshot()->as_object()->contains("event_chores"));
}

TEST_F(FreePullRoutes, AConfigThatCannotBeSavedIsAnsweredAsTheFailureAndKeepsTheStoredValues) {
  post(R"({"free_pulls": true})");
  {
    // The full disk lasts for this block only, so the reads after it show what the failed save
    // left behind.
    const FileFailure full_disk(platform::FileStep::Write, ENOSPC);
    const DynValue answer = post(R"({"free_pulls": false})");
    EXPECT_EQ(answer["success"], false);
  }
  // The value in memory must not run ahead of the file: the settings and the route both still say
  // true.
  EXPECT_EQ((*settings.snapshot())["free_pulls"], true);
  EXPECT_EQ(client.get("/api/dailies/free_pulls").json["free_pulls"], true);
}

}  // namespace
}  // namespace velmor::web
