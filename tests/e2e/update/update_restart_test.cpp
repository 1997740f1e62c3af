// An install that restarts into the new build, and the restart routes.
#include <signal.h>

#include <algorithm>

#include "e2e/update/update_fixture.h"
#include "platform/ports.h"
#include "platform/program_version.h"
#include "platform/system.h"

namespace velmor::e2e {
namespace {

// Restarted copies are reached by port, not through the process the fixture started:
// signed_in_again and restarted poll velmor's routes until a copy answers as expected, and the
// destructor ends one that is still listening. A test therefore takes the version report first,
// triggers the restart and hands that report to restarted.
class UpdateRestart : public UpdateTest {
 protected:
  ~UpdateRestart() override {
    // The copy that a restart started runs on its own: end it by its id.
    if (const auto listener = platform::port_listener(static_cast<u16>(velmor.port()))) {
      if (listener->id != velmor.process().id()) ::kill(listener->id, SIGTERM);
    }
  }

  bool sign_in() const {
    return velmor
        .post("/api/steam/login", {{"username", "practice"}, {"password", game.says("password")}})
        .json["success"]
        .truthy();
  }
  // Signed in from what was saved, as a restarted copy is without being given the password.
  bool signed_in_again() const {
    return eventually(
        [&] {
          // Between two copies nothing listens on the port, so a request can fail outright;
          // attempt turns that into an empty answer and the poll goes on.
          const auto answer = attempt([&] { return velmor.get("/api/session"); });
          // A 200 alone is not enough: the account has to be there and the sign-in over, since the
          // route can answer while signing_in is still set.
          return answer && answer->status == 200 && !answer->json["signing_in"].truthy() &&
                 answer->json["account"]["viewer_id"].truthy();
        },
        60);
  }

  // The new copy's version report once it answers on the same port. A copy is told from the one
  // before by when it started: two builds of one size written in the same second share a build
  // fingerprint, which counts whole seconds.
  std::optional<DynValue> restarted(const DynValue& before) const {
    std::optional<DynValue> report;
    eventually(
        [&] {
          const auto answer = attempt([&] { return velmor.get("/api/version"); });
          // The old copy can still answer while it steps down. Its started_at equals the one in
          // `before`, so that answer counts as not there yet.
          if (!answer || answer->status != 200 ||
              answer->json["started_at"] == before["started_at"]) {
            return false;
          }
          report = answer->json;
          return true;
        },
        60);
    return report;
  }
};

// Follows one install through three restarts: from 5.7.3 to the staged 5.7.4, back by rollback,
// and forward by a second rollback, which swaps the two builds again.
TEST_F(UpdateRestart, InstallsAndComesBackOnTheSamePortWithTheSameSettings) {
  ASSERT_TRUE(start());
  ASSERT_EQ(velmor.post("/api/settings/app", {{"open_browser", false}}).status, 200);
  ASSERT_TRUE(sign_in());
  const std::string presets = velmor.get("/api/presets").body;
  stage({{"tag", "v5.7.4"}, {"program", built_program("velmor").string()}});
  // Read before the install is asked for: afterwards the port may already belong to the new copy,
  // whose started_at would not differ from itself.
  const DynValue before = velmor.get("/api/version").json;

  const DynValue reply = velmor.post("/api/update/apply", {{"auto_restart", true}}).json;
  EXPECT_TRUE(reply["restarting"].truthy()) << json_dumps(reply);
  EXPECT_EQ(reply["detail"].text(),
            "Update installed. Velmor is restarting on its own - this page reconnects once it is "
            "back.");
  // The first process has to end with 0 by itself. From here on velmor.process() is that ended
  // one, while requests reach its successor on the port.
  EXPECT_EQ(velmor.process().wait_for(30), 0);

  const auto report = restarted(before);
  ASSERT_TRUE(report);
  EXPECT_EQ((*report)["running_build"], (*report)["disk_build"]);
  EXPECT_EQ(json_dumps((*report)["previous"]),
            R"({"available":true,"version":"5.7.3","reason":null})");
  const DynValue settings = velmor.get("/api/settings/app").json;
  EXPECT_FALSE(settings["open_browser"].truthy());
  EXPECT_FALSE(settings["update_check_periodic"].truthy());
  EXPECT_EQ(velmor.get("/api/presets").body, presets);
  EXPECT_TRUE(signed_in_again()) << velmor.get("/api/session").body;

  // Back to the build before, and forward again.
  const DynValue installed = *report;
  const DynValue back = velmor.post("/api/update/rollback").json;
  EXPECT_EQ(back["rolled_back_to"].text(), "5.7.3") << json_dumps(back);
  EXPECT_TRUE(back["restarting"].truthy()) << json_dumps(back);
  // Compared with the copy just before it, not with the first one: the copy still stepping down
  // also started later than `before`, and would be taken for the rolled-back one.
  const auto rolled_back = restarted(installed);
  ASSERT_TRUE(rolled_back);
  EXPECT_EQ(read_file_bytes(velmor.folder() / "Velmor.exe.old.version"), "5.7.3");
  const DynValue forward = velmor.post("/api/update/rollback").json;
  EXPECT_TRUE(forward["restarting"].truthy()) << json_dumps(forward);
  const auto forward_again = restarted(*rolled_back);
  ASSERT_TRUE(forward_again);
  EXPECT_TRUE(platform::program_file_version(velmor.file()));
  // The 4 is the last number of v5.7.4, so the program file holds the installed build again.
  EXPECT_EQ(platform::program_file_version(velmor.file())->build, 4);
}

TEST_F(UpdateRestart, AForcedRestartParksTheCareerAndComesBackSignedInWithItsReportSent) {
  ASSERT_TRUE(start());
  const std::string hook = game.says("json_hooks") + "main";
  ASSERT_EQ(velmor
                .post("/api/settings/webhooks",
                      {{"enabled", true}, {"targets", DynArray{DynObject{{"url", hook}}}}})
                .status,
            200);
  ASSERT_TRUE(sign_in());
  const std::string presets = velmor.get("/api/presets").body;
  const DynValue started =
      velmor
          .post("/api/career/run",
                run_request_of(velmor.get("/api/session").json,
                               velmor.post("/api/career/friends").json["friends"][0], "Default"))
          .json;
  ASSERT_TRUE(started["success"].truthy()) << json_dumps(started);
  // A successful start only says that the run was taken on. Waiting for turn 1 makes sure a career
  // is under way when the refusals below are tried; a runner without a turn counts as 0.
  ASSERT_TRUE(eventually([&] {
    return velmor.get("/api/career/runner").json["runner"]["turn"].as_number().value_or(0) >= 1;
  }));

  EXPECT_EQ(velmor.post("/api/update/apply").json["detail"].text(),
            "Stop the bot before updating.");
  EXPECT_EQ(velmor.post("/api/update/rollback").json["detail"].text(),
            "Stop the bot before switching versions.");
  const DynValue blocked = velmor.post("/api/restart").json;
  EXPECT_EQ(json_dumps(blocked["blockers"]), R"(["a career is running"])") << json_dumps(blocked);
  EXPECT_EQ(blocked["detail"].text(),
            "Not restarting because a career is running. Restarting now would abandon it.");
  const DynValue forced = velmor.post("/api/restart", {{"force", true}}).json;
  EXPECT_TRUE(forced["success"].truthy() && forced["forced"].truthy()) << json_dumps(forced);
  // Sent while the first copy is still stepping down: a second forced restart is told of the one
  // under way instead of starting another.
  EXPECT_TRUE(velmor.post("/api/restart", {{"force", true}}).json["already_restarting"].truthy());
  EXPECT_EQ(velmor.process().wait_for(30), 0);

  // The career's stop report was queued as this copy stepped down, and sent before it ended.
  const DynValue ledger = game.control("webhook_ledger");
  // Hook, event and status must match in one entry: a bot_stopped that was refused, or a delivery
  // for another event, does not count.
  EXPECT_TRUE(std::ranges::any_of(ledger.items(), [&](const DynValue& entry) {
    return entry["hook"].text().ends_with("/main") && entry["payload"]["event"] == "bot_stopped" &&
           entry["status"] == 200;
  })) << json_dumps(ledger);
  ASSERT_TRUE(signed_in_again()) << velmor.get("/api/session").body;
  EXPECT_EQ(velmor.get("/api/presets").body, presets);
}

// With auto_restart off the install only replaces the program file, so the old build keeps running
// until /api/restart starts the new one.
TEST_F(UpdateRestart, ARestartRunsTheBuildThatAnInstallLeftWaiting) {
  ASSERT_TRUE(start());
  stage({{"tag", "v5.7.4"}, {"program", built_program("velmor").string()}});
  const DynValue before = velmor.get("/api/version").json;
  const DynValue installed = velmor.post("/api/update/apply", {{"auto_restart", false}}).json;
  ASSERT_TRUE(installed["restart_required"].truthy()) << json_dumps(installed);
  EXPECT_EQ(velmor.post("/api/update/rollback").json["detail"].text(),
            "A new version is already installed and waits for a restart. Restart Velmor first, "
            "then try again.");

  EXPECT_TRUE(velmor.post("/api/restart").json["success"].truthy());
  const auto report = restarted(before);
  ASSERT_TRUE(report);
  EXPECT_EQ((*report)["running_build"], (*report)["disk_build"]);
  EXPECT_EQ((*report)["previous"]["version"].text(), "5.7.3");
}

TEST_F(UpdateRestart, ARestartThatCannotLaunchLeavesThisCopyServing) {
  ASSERT_TRUE(start());
  // Without the execute permission the system refuses to launch the file, which makes the start of
  // the new copy fail.
  std::filesystem::permissions(velmor.file(), std::filesystem::perms::owner_read);
  const DynValue reply = velmor.post("/api/restart").json;
  EXPECT_FALSE(reply["success"].truthy());
  EXPECT_TRUE(reply["detail"].text().starts_with("Could not start a new Velmor: "))
      << reply["detail"].text();
  EXPECT_TRUE(
      reply["detail"].text().ends_with(". Nothing was stopped, so this one is still running."));
  EXPECT_EQ(velmor.get("/api/version").status, 200);
  // The flag of the failed restart is clear: the next one tries again.
  std::filesystem::permissions(velmor.file(), std::filesystem::perms::owner_all);
  EXPECT_TRUE(velmor.post("/api/restart").json["success"].truthy());
  EXPECT_EQ(velmor.process().wait_for(30), 0);
  // The first process is gone by now, so an answer can only come from the new copy and started_at
  // need not be compared.
  EXPECT_TRUE(eventually([&] {
    const auto answer = attempt([&] { return velmor.get("/api/version"); });
    return answer && answer->status == 200;
  }));
}

TEST_F(UpdateRestart, TheElevatedRestartSaysWhyItCannotAsk) {
  ASSERT_TRUE(start());
  const DynValue reply = velmor.post("/api/restart-elevated").json;
  EXPECT_FALSE(reply["success"].truthy());
  // The answer depends on the rights the tests run with, so both cases are accepted, each with its
  // own text.
  if (platform::process_is_elevated()) {
    EXPECT_EQ(reply["detail"].text(), "Velmor is already running as administrator.");
    return;
  }
  EXPECT_TRUE(
      reply["detail"].text().starts_with("Could not ask Windows for administrator rights ("))
      << reply["detail"].text();
}

}  // namespace
}  // namespace velmor::e2e
