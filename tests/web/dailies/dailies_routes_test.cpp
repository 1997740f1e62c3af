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
  explicit DailiesRoutes(control::DailiesControl::ThreadStart start = {})
      : dailies(work, services(), std::move(start)) {
    add_dailies_routes(client.table, {.dailies = dailies,
                                      .settings = settings,
                                      .work = work,
                                      .session_present = [this] { return signed_in; },
                                      .start_block_reason = [] { return std::nullopt; }});
  }

  DynValue run(const DynObject& body) { return client.post("/api/dailies/run", body).json; }
  void wait_for_the_end() {
    for (int tries = 0; dailies.dailies_running() && tries < 2000; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(dailies.dailies_running());
  }
  DynValue status() { return client.get("/api/dailies/status").json; }
  std::string last_line() {
    const DynValue shown = status();
    const DynArray& log = *shown["status"]["log"].as_array();
    return log.empty() ? "" : py_str(log.back()["msg"]);
  }

  bool signed_in = true;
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
  EXPECT_EQ(run({{"daily_shop", true}, {"opponent_strength", 4}})["detail"],
            "opponent_strength must be 1 (strongest), 2 or 3");
  {
    const control::WorkRegistration career = work.work_register(WorkKind::CareerLoop);
    EXPECT_EQ(run({{"daily_shop", true}})["detail"],
              "Pause or stop the bot before running dailies.");
  }
  ASSERT_TRUE(activities::dailies_run_begin(dailies.env().status));
  EXPECT_EQ(run({{"daily_shop", true}})["detail"], "Dailies are already running");
  activities::dailies_run_end(dailies.env().status);
  EXPECT_EQ(deeds(practice::Deed::PresentReceived), 0);
}

TEST_F(DailiesRoutes, ARunClaimsOnItsThreadHoldingTheDailiesPlace) {
  bool registered_while_running = false;
  clock.on_wait = [&](double) {
    registered_while_running |= work.is_registered(WorkKind::Dailies);
  };
  const DynValue answer = run({{"daily_shop", true}, {"opponent_strength", 0}});
  ASSERT_EQ(answer["success"], true) << json_dumps(answer);
  wait_for_the_end();
  clock.on_wait = nullptr;
  EXPECT_TRUE(registered_while_running);
  EXPECT_FALSE(work.is_registered(WorkKind::Dailies));
  EXPECT_EQ((*settings.snapshot())["last_dailies_request"]["opponent_strength"], 1);
  const DynValue shown = status();
  EXPECT_EQ(shown["running"], false);
  EXPECT_EQ(shown["status"]["finished"], true);
  EXPECT_EQ(shown["status"]["claim"]["total_claimed"], 10);
  EXPECT_EQ(last_line(), "All selected dailies complete.");
  EXPECT_EQ(client.post("/api/claimables/run").json["total_claimed"], 0);
}

TEST_F(DailiesRoutes, AStopEndsTheRunAsStoppedByTheUserWithNoDayStamp) {
  clock.on_wait = [&](double) { client.post("/api/dailies/stop"); };
  ASSERT_EQ(run({{"daily_shop", true}})["success"], true);
  wait_for_the_end();
  clock.on_wait = nullptr;
  EXPECT_EQ(last_line(), "Stopped by user.");
  EXPECT_TRUE(state()["dailies_done_day"].is_null());
  EXPECT_EQ(client.post("/api/dailies/stop").json["success"], true);
}

class DailiesWithoutThreads : public DailiesRoutes {
 protected:
  DailiesWithoutThreads()
      : DailiesRoutes([](std::string, std::function<void()>) {
          throw runtime_error("Resource temporarily unavailable");
        }) {}
};

TEST_F(DailiesWithoutThreads, AStartWithoutAThreadIsRefusedAndReleasesTheRun) {
  const DynValue answer = run({{"daily_shop", true}});
  EXPECT_EQ(answer["success"], false);
  EXPECT_EQ(answer["detail"], "the dailies run could not start: Resource temporarily unavailable");
  EXPECT_FALSE(dailies.dailies_running());
  EXPECT_FALSE(work.is_registered(WorkKind::Dailies));
  EXPECT_EQ(deeds(practice::Deed::PresentReceived), 0);
}

}  // namespace
}  // namespace velmor::web
