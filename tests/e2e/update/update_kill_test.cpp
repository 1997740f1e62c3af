// The program killed at random moments of an update's install and of a roll back: every time the
// program folder holds a build that starts, and the settings, presets and sign-in stay byte for
// byte as they were.
//
//   VELMOR_UPDATE_KILLS   kills of each kind (1; scripts/soak runs 50)
//   VELMOR_SOAK_SEED      draws the kill times (1)
#include <signal.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <thread>

#include "core/text/numbers.h"
#include "e2e/update/update_fixture.h"
#include "platform/program_version.h"
#include "platform/system.h"

namespace velmor::e2e {
namespace {

// In milliseconds of real time, the least span that the kills of each kind are spread over.
constexpr i64 kShortestInstallWindowMs = 200;
constexpr i64 kShortestRollbackWindowMs = 20;
// The install of kill k offers 5.7.(k + this).
constexpr int kStagedBuildBase = 5;

int number_from_environment(const char* name, int fallback) {
  const auto text = platform::env_lookup(name);
  return text ? static_cast<int>(py_int_parse(*text)) : fallback;
}

int kills_of_each_kind() { return number_from_environment("VELMOR_UPDATE_KILLS", 1); }

class UpdateKill : public UpdateTest {
 protected:
  ~UpdateKill() override { end_other_copies(); }

  // The files that hold what the user set, kept and signed in with, by their place in the folder.
  std::map<std::string, std::string> kept_files() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(velmor.folder())) {
      const std::string name = entry.path().lexically_relative(velmor.folder()).string();
      const bool kept = name == "config.json" || name == "settings.json" ||
                        name.find("preset") != std::string::npos ||
                        name.find("account") != std::string::npos;
      if (entry.is_regular_file() && kept) files[name] = read_file_bytes(entry.path());
    }
    return files;
  }

  // A copy that a roll back's restart started runs on its own, whether or not it has reached the
  // port yet: end every process that runs from the program folder, by its id.
  void end_other_copies() const {
    std::error_code failure;
    for (std::filesystem::directory_iterator entry("/proc", failure), end; !failure && entry != end;
         entry.increment(failure)) {
      const int id = std::atoi(entry->path().filename().c_str());
      std::error_code unreadable;
      const Path program = std::filesystem::read_symlink(entry->path() / "exe", unreadable);
      if (id > 0 && !unreadable && program.parent_path() == velmor.folder()) ::kill(id, SIGKILL);
    }
  }

  // Posts `route` and kills the program at a random moment of what it starts.
  void kill_during(std::string_view route, const DynObject& body, u64 window_ms) {
    std::thread poster([&] { attempt([&] { return velmor.post(route, body); }); });
    std::this_thread::sleep_for(std::chrono::milliseconds(dice_() % window_ms));
    velmor.process().kill();
    poster.join();
    velmor.process().wait_for(10);
    end_other_copies();
  }

  // The build that the program file says it is: 3 for 5.7.3, -1 for none.
  int build_on_disk() const {
    const auto version = platform::program_file_version(velmor.file());
    return version ? version->build : -1;
  }

  // The folder holds a build that starts, with every kept file as it was. Counts, by the kind of
  // kill, whether the program is still the build from before it, and whether a staged copy was
  // left.
  void expect_intact(const std::map<std::string, std::string>& before, const std::string& kind,
                     int build_before, int kill) {
    const std::string label = fmt::format("{} kill {}", kind, kill);
    EXPECT_FALSE(platform::file_info(velmor.folder() / "Velmor.exe.swap")) << label;
    ASSERT_TRUE(platform::file_info(velmor.file()))
        << label << ": no program in " << testing::PrintToString(program_folder());
    const bool unchanged = build_on_disk() == build_before;
    ++seen_[kind + (unchanged ? " left the build as it was" : " left the other build")];
    const Path staged = velmor.folder() / "Velmor.exe.new";
    if (kind == "install" && is_file(staged)) {
      // Stopped after the staged copy, or between the exchange and the move to the kept name; or
      // during the copy, or before it got to a copy that an earlier kill left.
      const auto version = platform::program_file_version(staged);
      const int build = version ? version->build : -1;
      ++seen_[build == kStagedBuildBase + kill ? "install left its staged copy"
              : build == build_before          ? "install left the replaced build staged"
                                               : "install left a staged copy cut short or earlier"];
    }
    ASSERT_TRUE(velmor.start()) << label;
    const web::Answer version = velmor.get("/api/version");
    EXPECT_EQ(version.status, 200) << label;
    ASSERT_TRUE(velmor.stop()) << label;
    EXPECT_EQ(kept_files(), before) << label;
  }

  // In milliseconds, one and a half times as long as the request took once, and a little after.
  static u64 window_after(std::chrono::steady_clock::time_point started, i64 shortest) {
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    return static_cast<u64>(std::max<i64>(shortest, took.count() * 3 / 2));
  }

  std::mt19937_64 dice_{static_cast<u64>(number_from_environment("VELMOR_SOAK_SEED", kUpdateSeed))};
  std::map<std::string, int> seen_;  // how often each outcome of a kill came about
};

TEST_F(UpdateKill, AKilledInstallOrRollBackLeavesABuildThatStartsAndTheSettingsAsTheyWere) {
  ASSERT_TRUE(start());
  ASSERT_EQ(velmor.post("/api/settings/app", {{"open_browser", false}}).status, 200);
  const std::string program = built_program("velmor").string();
  // The kills fall anywhere in the time that a whole install, or a whole roll back with the launch
  // of its restart, takes, and a little after.
  stage({{"tag", "v5.7.4"}, {"program", program}});
  auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(apply()["success"].truthy());
  const u64 install_window_ms = window_after(started, kShortestInstallWindowMs);
  ASSERT_TRUE(velmor.stop());
  ASSERT_TRUE(velmor.start());
  started = std::chrono::steady_clock::now();
  ASSERT_TRUE(velmor.post("/api/update/rollback", {}).json["success"].truthy());
  const u64 rollback_window_ms = window_after(started, kShortestRollbackWindowMs);
  velmor.process().kill();
  velmor.process().wait_for(10);
  end_other_copies();
  const auto before = kept_files();
  ASSERT_TRUE(before.contains("config.json"));
  for (int kill = 0; kill < kills_of_each_kind(); ++kill) {
    int build_before = build_on_disk();
    ASSERT_TRUE(velmor.start());
    if (velmor.get("/api/version").json["previous"]["available"].truthy()) {
      kill_during("/api/update/rollback", {}, rollback_window_ms);
    } else {
      ASSERT_TRUE(velmor.stop());
    }
    ASSERT_NO_FATAL_FAILURE(expect_intact(before, "roll back", build_before, kill));

    build_before = build_on_disk();
    ASSERT_TRUE(velmor.start());
    stage({{"tag", fmt::format("v5.7.{}", kStagedBuildBase + kill)}, {"program", program}});
    kill_during("/api/update/apply", {{"auto_restart", false}}, install_window_ms);
    ASSERT_NO_FATAL_FAILURE(expect_intact(before, "install", build_before, kill));
  }
  std::cout << "kills spread over " << install_window_ms << " ms of an install and "
            << rollback_window_ms << " ms of a roll back\n";
  for (const auto& [seen, count] : seen_) std::cout << count << " " << seen << "\n";
}

}  // namespace
}  // namespace velmor::e2e
