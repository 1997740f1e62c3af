// The walk-through of docs/careers.md: scripts/run with the built programs, and nothing but curl.
#include <set>

#include "core/json/json.h"
#include "e2e/support/practice_setup.h"
#include "e2e/support/run_script.h"
#include "platform/process.h"
#include "support/support.h"

namespace velmor {
namespace {

using testing::Ge;
using testing::IsEmpty;
using testing::Not;

// Limits a single curl call, while the next constant limits the whole wait for the career, which
// is made of many such calls.
constexpr double kCurlSeconds = 60;
constexpr double kCareerSeconds = 240;
constexpr i64 kCareerTp = 30;
// Multiplied by the TP of one career, this gives the least the account must show after login: 30 *
// 10 = 300.
constexpr i64 kCareersOnOneCharge = 10;

class CurlFlow : public e2e::RunScriptTest {
 protected:
  DynValue get(std::string_view route) const { return curl(route, {}); }
  // The -d option makes curl send a POST, so no method is named. Routes are given without the
  // /api/ prefix, which curl() adds.
  DynValue post(std::string_view route, std::string_view body) const {
    return curl(route, {"-H", "Content-Type: application/json", "-d", std::string(body)});
  }

 private:
  DynValue curl(std::string_view route, std::vector<std::string> options) const {
    // With --fail-with-body an HTTP error gives a nonzero exit code but still prints the answer,
    // so the failure message below can show it. -sS hides the progress meter and keeps the error
    // text.
    std::vector<std::string> args{"curl", "-sS", "--fail-with-body",
                                  fmt::format("http://127.0.0.1:{}/api/{}", *port_, route)};
    args.insert(args.end(), options.begin(), options.end());
    const platform::ChildOutput answer = platform::run_captured({.args = args}, "", kCurlSeconds);
    EXPECT_EQ(answer.exit_code, 0) << route << ": " << answer.err << answer.out;
    // An answer that is not JSON becomes a default value, so the caller's own checks fail on it.
    return try_json_loads(answer.out).value_or(DynValue());
  }
};

TEST_F(CurlFlow, PlaysACareerThatTheHistoryThenShows) {
  ASSERT_EQ(post("steam/login",
                 R"({"username": "practice", "password": "practice-password"})")["success"],
            true);
  const DynValue session = get("session");
  ASSERT_EQ(session["success"], true) << json_dumps(session);
  EXPECT_THAT(py_int(session["account"]["tp"]["current"]), Ge(kCareerTp * kCareersOnOneCharge));

  const DynValue lender = post("career/friends", "{}")["friends"][0];
  ASSERT_TRUE(lender["viewer_id"].truthy());
  ASSERT_EQ(post("presets", R"({"preset": {"name": "Mine"}})")["success"], true);

  const DynValue request = e2e::run_request_of(session, lender, "Mine");
  ASSERT_TRUE(request["parent_id_2"].truthy()) << json_dumps(session["parents"]);
  const DynValue started = post("career/run", json_dumps(request));
  ASSERT_EQ(started["success"], true) << json_dumps(started);

  // A set, because many polls see the same turn. Three distinct values show that progress was
  // visible while the career ran, not just at its end.
  std::set<i64> turns;
  // Declared outside the lambda so that the last poll remains for the checks below.
  DynValue runner;
  ASSERT_TRUE(eventually(
      [&] {
        runner = get("career/runner");
        if (runner["runner"]["turn"].truthy()) turns.insert(py_int(runner["runner"]["turn"]));
        return !runner["loop_active"].truthy() && !runner["runner"]["running"].truthy();
      },
      kCareerSeconds));
  // The wait ends on any halt, so a run that stopped early is told apart here.
  EXPECT_EQ(runner["runner"]["finished"], true) << json_dumps(runner);
  EXPECT_THAT(turns.size(), Ge(3u));

  const DynValue trace = get("career/decision-trace/latest");
  // Ties the latest trace to this very run.
  EXPECT_EQ(trace["run_id"], runner["runner"]["run_id"]);
  ASSERT_THAT(trace["rows"].items(), Not(IsEmpty()));
  EXPECT_TRUE(trace["rows"][0]["reason"].truthy()) << json_dumps(trace["rows"][0]);

  const DynValue history = get("run-history");
  EXPECT_EQ(history["count"], 1);
  EXPECT_EQ(history["runs"][0]["preset"], "Mine");
  EXPECT_EQ(history["runs"][0]["card_id"], py_int(request["card_id"]));
  EXPECT_THAT(py_str(history["runs"][0]["grade"]), Not(IsEmpty()));
}

}  // namespace
}  // namespace velmor
