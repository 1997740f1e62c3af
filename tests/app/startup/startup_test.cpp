/*
 * Tests the steps around program start: unpacking the payload, copying it into the program folder,
 * clearing old copies, moving a saved session, choosing a port and reading the command line. The
 * Payload fixture packs four small files into blob, extract() unpacks them under root, and
 * launch() hands that unpacked folder to the first launch setup. The remaining tests need no
 * payload; the port test replaces real time and real ports with a manual clock and probes.
 */
#include "app/entry.h"
#include "app/payload/payload_folder.h"
#include "app/startup/clean_up.h"
#include "app/startup/dashboard_port.h"
#include "app/startup/first_launch.h"
#include "support/support.h"

namespace velmor::app {
namespace {

using testing::HasSubstr;

class Payload : public testing::Test {
 protected:
  // The table is read from blob on every call, so a test can damage blob first. A different
  // process_id stands for a second copy of the program.
  UnpackedPayload extract(int process_id = 7) {
    return payload_extract(payload_table_unveil(blob), root, process_id);
  }

  // The version is passed apart from the payload, so the same shipped files can play both the old
  // release and the new one.
  FirstLaunch launch(std::string_view version) {
    const Console silent{.write = [](ConsoleStream, std::string_view) {}};
    return first_launch_setup(extract().folder, folder / "program", version, clock, silent);
  }

  CapturedLog log;
  TempFolder folder;
  ManualClock clock;
  Path root = folder / "velmor-project/Velmor";
  std::string blob = payload_pack({{"public/app.js", "app"},
                                   {"data/event_outcomes.json", "shipped"},
                                   {"data/mine.json", "shipped"},
                                   {"service.json", "shipped"}});
};

TEST_F(Payload, IsUnpackedOnceAndAgainWhenItsFolderWasTouched) {
  // Only the path is kept. The UnpackedPayload and its lock are gone at the end of the statement,
  // so the later calls are free to replace the folder.
  const Path unpacked = extract().folder;
  EXPECT_FALSE(extract().unpacked_now);
  // One path is a shipped file with changed contents, the other a file that was never shipped.
  // "APP" is as long as "app", so a comparison of sizes would miss the first.
  for (const char* touched : {"public/app.js", "public/stray.js"}) {
    write_file_atomic(unpacked / touched, "APP");
    EXPECT_TRUE(extract().unpacked_now) << touched;
    EXPECT_EQ(payload_folder_verify(unpacked, payload_table_unveil(blob).files), std::nullopt);
  }
  // The folder was replaced under its own name, with no second copy left beside it.
  EXPECT_EQ(platform::list_folder(root).size(), 1u);
}

TEST_F(Payload, OfARunningCopyIsNeitherReplacedNorRemoved) {
  // The whole object is held here because its lock marks the folder as in use; without it the
  // changed file would cause a fresh unpacking in place.
  UnpackedPayload running = extract();
  write_file_atomic(running.folder / "public/app.js", "changed");
  const UnpackedPayload second = extract(8);
  EXPECT_EQ(second.folder, running.folder.string() + ".8");

  folder.write(root / "5.7.3-ab12.new-4411/unpacking", "");
  // Three folders stay: the locked one, the second copy's own, and the unfinished one written a
  // moment ago. The real clock is used because the ages are those of real files.
  old_payloads_remove(second.folder, SystemClock().now());
  EXPECT_EQ(platform::list_folder(root).size(), 3u);
  // Dropping the lock stands for the first copy's exit. Two hours later it and the unfinished
  // folder both go, and only the folder named as current remains.
  running.lock.reset();
  old_payloads_remove(second.folder, SystemClock().now() + 7200);
  EXPECT_EQ(platform::list_folder(root), std::vector{second.folder});
}

TEST_F(Payload, ThatIsDamagedWritesNothing) {
  // A single flipped bit near the end must be noticed before anything is written, so not even root
  // may exist afterwards.
  blob[blob.size() - 30] ^= 1;
  EXPECT_THAT(error_of([&] { extract(); }), HasSubstr("is damaged (its payload does not match"));
  EXPECT_FALSE(path_exists(root));
}

TEST_F(Payload, ANewVersionRefreshesShippedFilesAndKeepsTheUsers) {
  EXPECT_EQ(launch("1"), FirstLaunch::Done);
  // Every file gets the same edit, so the text left at the end tells which ones were refreshed.
  // public/old.html is in no payload and has to disappear.
  for (const char* file : {"public/app.js", "public/old.html", "data/event_outcomes.json",
                           "data/mine.json", "service.json"}) {
    folder.write(Path("program") / file, "edited");
  }
  // The same version again copies nothing; only the change to "2" brings shipped files over the
  // edits.
  EXPECT_EQ(launch("1"), FirstLaunch::NotNeeded);
  EXPECT_EQ(launch("2"), FirstLaunch::Done);
  stale_pages_remove(extract().folder, folder / "program");

  EXPECT_EQ(folder.read("program/public/app.js"), "app");
  // Both files in data are shipped, yet only event_outcomes.json is replaced; mine.json keeps the
  // user's edit.
  EXPECT_EQ(folder.read("program/data/event_outcomes.json"), "shipped");
  EXPECT_EQ(folder.read("program/data/mine.json"), "edited");
  EXPECT_EQ(folder.read("program/service.json"), "edited");
  EXPECT_FALSE(path_exists(folder / "program/public/old.html"));
}

TEST_F(Payload, AFailedFirstLaunchIsTriedAgain) {
  // A plain file named data keeps the folder from being created. The failed launch must not count
  // as done, or the retry with the same version would answer NotNeeded.
  folder.write("program/data", "a file in the folder's place");
  EXPECT_EQ(launch("1"), FirstLaunch::Failed);
  EXPECT_TRUE(log.contains("data          FAILED: [Errno"));
  platform::remove_file(folder / "program/data");
  EXPECT_EQ(launch("1"), FirstLaunch::Done);
}

TEST(SessionMove, LeavesTheLiveRuntimeRootWhereItIs) {
  const CapturedLog log;
  const TempFolder folder;
  const Path former = folder.write("rir_eziriri/session", "saved").parent_path();
  const Path runtime = folder / "program/rir_eziriri/default";
  platform::create_folders(runtime);

  // Here the former folder is itself the live runtime root, so the session stays. In the next call
  // the root lies elsewhere and the same session is moved.
  session_store_move(runtime, former, /*runtime_root=*/former);
  EXPECT_TRUE(is_file(former / "session"));
  session_store_move(runtime, former, runtime.parent_path());
  EXPECT_TRUE(is_file(runtime / "session"));
}

TEST(PortChoice, WaitsOnlyForACopyOfItself) {
  const struct {
    std::optional<bool> same_install;
    double freed_after;
    u16 chosen;
    // Port 8082 is never free, so the fallback is 8083. Another install is not waited for,
    // although 8081 would be free after 1 second; the same install is, and 8081 is taken at 1. A
    // holder that cannot be identified is given 5 seconds before the fallback.
    double waited;
  } cases[] = {{false, 1, 8083, 0}, {true, 1, 8081, 1}, {std::nullopt, 60, 8083, 5}};
  for (const auto& row : cases) {
    const CapturedLog log;
    ManualClock clock;
    const PortProbes probes{.is_free =
                                [&](u16 port) {
                                  // The port frees itself by the manual clock, so the waiting
                                  // takes no real time.
                                  return port == 8081 ? clock.elapsed() >= row.freed_after
                                                      : port > 8082;
                                },
                            .holder =
                                [&](u16) {
                                  return PortHolder{"other (PID 9)", row.same_install};
                                }};
    EXPECT_EQ(dashboard_port_choose(8081, clock, probes), row.chosen);
    EXPECT_EQ(clock.elapsed(), row.waited);
    EXPECT_EQ(log.contains("[!] Port 8081 is in use by other (PID 9) - using port 8083"),
              row.chosen != 8081);
  }
}

TEST(CommandLine, OnlyAFirstJsonArgumentNamesTheProfile) {
  // The folder and only the last ".json" are dropped. A name of dots before "json" stays whole,
  // and a profile behind another argument is ignored.
  EXPECT_EQ(command_line_read({"velmor", "profiles/farm.old.json"}).profile_name, "farm.old");
  EXPECT_EQ(command_line_read({"velmor", "...json"}).profile_name, "...json");
  EXPECT_EQ(command_line_read({"velmor", "--foo", "farm.json"}).profile_name, "default");
}

}  // namespace
}  // namespace velmor::app
