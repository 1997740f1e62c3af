// A career played while several dashboards poll the program and change its settings. Built with a
// thread sanitizer, this is where a race between the runner and the routes shows.
#include <atomic>
#include <thread>

#include "e2e/support/practice_setup.h"

namespace velmor::e2e {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

constexpr int kClients = 8;
constexpr int kCareers = 2;

class PollingCareer : public PracticeTest {
 protected:
  // What one dashboard does until told to stop: reads, and now and then changes a setting.
  void poll(int client) {
    for (int round = 0; !done; ++round) {
      expect_ok(velmor.get("/api/ui2/status"));
      expect_ok(velmor.get("/api/career/runner"));
      if (round % 4 != client % 4) continue;
      if (client % 2 == 0) {
        expect_ok(velmor.post("/api/settings/turn-delay",
                              round % 8 == 0 ? DynObject{{"disabled", true}}
                                             : DynObject{{"min", 0.1}, {"max", 0.2}}));
      } else {
        expect_ok(velmor.post("/api/settings/pacing", {{"scale", round % 8 == 1 ? 0.5 : 1.0}}));
      }
    }
  }

  void expect_ok(const web::Answer& answer) {
    if (answer.status != 200) failures.fetch_add(1);
  }

  std::atomic<bool> done = false;
  std::atomic<int> failures = 0;
};

TEST_F(PollingCareer, PlaysOnAndAnswersEveryClient) {
  ASSERT_TRUE(start_signed_in());
  const DynValue answer =
      velmor.post("/api/career/run", run_request({{"dev_mode", true}, {"dev_run_limit", kCareers}}))
          .json;
  ASSERT_EQ(answer["success"], true) << py_str(answer["detail"]);
  {
    std::vector<std::jthread> clients;
    for (int client = 0; client < kClients; ++client) {
      clients.emplace_back([this, client] { poll(client); });
    }
    EXPECT_TRUE(run_ends());
    done = true;
  }

  EXPECT_EQ(failures, 0);
  EXPECT_THAT(game.deeds("career_finished"), SizeIs(kCareers));
  EXPECT_THAT(velmor.get("/api/run-history").json["runs"].items(), SizeIs(kCareers));
  EXPECT_THAT(game.deeds("refused"), IsEmpty());
  EXPECT_EQ(velmor.stop(), 0);
  EXPECT_THAT(velmor.output(), Not(HasSubstr("Sanitizer")));
}

}  // namespace
}  // namespace velmor::e2e
