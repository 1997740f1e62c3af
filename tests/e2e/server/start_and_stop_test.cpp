/*
 * Starts, stops and restarts the real program and judges it by its exit code, its output and the
 * files it leaves. A restart uses the same folder, so settings carry over and a test can alter
 * files between stop() and the next start(). After a start that failed, stop() still gives the
 * exit code: 1 for a changed dashboard, 3 for a damaged payload.
 */
#include "e2e/support/velmor_program.h"
#include "web/http/http_server.h"

namespace velmor::e2e {
namespace {

using testing::HasSubstr;

TEST(StartAndStop, AnIdleProgramStopsAtOnceAndKeepsItsSettings) {
  VelmorProgram velmor;
  ASSERT_TRUE(velmor.start());
  const int port = velmor.port();
  velmor.post("/api/settings/scenario", {{"scenario_id", 3}});
  EXPECT_EQ(velmor.get("/api/logs/stream").json["records"].items().back()["date"].text().size(),
            10);

  // One connection says nothing and the other stops in the middle of its request line; both stay
  // open during the stop, which must not wait for them.
  const web::RawConnection idle(port), stalled(port);
  stalled.send("GET / HT");
  EXPECT_EQ(velmor.stop(2), 0);
  EXPECT_THAT(velmor.output(), HasSubstr("[+] Safe exit complete."));

  ASSERT_TRUE(velmor.start());
  EXPECT_EQ(velmor.port(), port);
  EXPECT_EQ(velmor.get("/api/settings/scenario").json["scenario_id"], 3);
}

TEST(StartAndStop, ATakenPortIsPassedOver) {
  VelmorProgram velmor;
  // Takes the port that the program would use before the program starts, and holds it to the end
  // of the test.
  const web::HttpServer other_program(velmor.port());
  ASSERT_TRUE(velmor.start());
  EXPECT_GT(velmor.port(), other_program.port());
  EXPECT_THAT(velmor.output(),
              HasSubstr(fmt::format("[!] Port {} is in use", other_program.port())));
  EXPECT_EQ(velmor.get("/api/health").status, 200);
}

TEST(StartAndStop, ATamperedConfigIsReportedAndSealedAgain) {
  VelmorProgram velmor;
  ASSERT_TRUE(velmor.start());
  velmor.stop();
  // Plain JSON in place of the sealed file: the program reports the change, yet takes over the
  // value 2 and writes the file back with a tag.
  write_file_atomic(velmor.folder() / "config.json", R"({"scenario_id": 2})");

  ASSERT_TRUE(velmor.start());
  EXPECT_THAT(velmor.output(), HasSubstr("config.json was changed outside Velmor (a plain file"));
  EXPECT_THAT(velmor.output(), HasSubstr("[+] config.json sealed"));
  EXPECT_TRUE(read_json_file(velmor.folder() / "config.json")->contains("tag"));
  EXPECT_EQ(velmor.get("/api/settings/scenario").json["scenario_id"], 2);
}

TEST(StartAndStop, AChangedDashboardIsNotServed) {
  VelmorProgram velmor;
  ASSERT_TRUE(velmor.start());
  velmor.stop();
  // An empty file is enough, since it is the added name that is reported and not any content.
  write_file_atomic(velmor.folder() / "public/extra.js", "");

  EXPECT_FALSE(velmor.start());
  EXPECT_EQ(velmor.stop(), 1);
  EXPECT_THAT(velmor.output(), HasSubstr("since it was built (public/extra.js was added)"));
}

TEST(StartAndStop, ADamagedPayloadEndsTheStartWithAWrittenReason) {
  VelmorProgram velmor;
  const std::string payload =
      read_file_bytes(built_program("velmor").parent_path().parent_path() / "payload.bin");
  std::string program = read_file_bytes(velmor.file());
  // Flips the lowest bit of the payload's last byte. The size and all other bytes stay the same,
  // so the program still runs far enough to find the damage and write down the reason.
  program.at(program.find(payload) + payload.size() - 1) ^= 1;
  platform::File(velmor.file(), platform::File::Mode::Replace).write_all(program);

  EXPECT_FALSE(velmor.start());
  EXPECT_EQ(velmor.stop(), 3);
  EXPECT_THAT(read_text_file(velmor.folder() / "Velmor-start-error.txt"), HasSubstr("is damaged"));
}

}  // namespace
}  // namespace velmor::e2e
