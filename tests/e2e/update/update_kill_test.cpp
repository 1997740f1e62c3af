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
#include "platform/ports.h"
#include "platform/program_version.h"
#include "platform/system.h"

namespace velmor::e2e {
namespace {

// In milliseconds of real time, the least span that the kills are spread over.
constexpr i64 kShortestWindowMs = 200;

int number_from_environment(const char* name, int fallback) {
  const auto text = platform::env_lookup(name);
  return text ? static_cast<int>(py_int_parse(*text)) : fallback;
}

int kills_of_each_kind() { return number_from_environment("VELMOR_UPDATE_KILLS", 1); }

class UpdateKill : public UpdateTest {
 protected:
  ~UpdateKill() override { end_other_copy(); }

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

  // A copy that a roll back's restart started runs on its own: end it by its id.
  void end_other_copy() {
    if (const auto listener = platform::port_listener(static_cast<u16>(velmor.port()))) {
      if (listener->id != velmor.process().id()) ::kill(listener->id, SIGKILL);
    }
  }

  // Posts `route` and kills the program at a random moment of what it starts.
  void kill_during(std::string_view route, const DynObject& body) {
    std::thread poster([&] { attempt([&] { return velmor.post(route, body); }); });
    std::this_thread::sleep_for(std::chrono::milliseconds(dice_() % window_ms_));
    velmor.process().kill();
    poster.join();
    velmor.process().wait_for(10);
    end_other_copy();
  }

  // The folder holds a build that starts, with every kept file as it was.
  void expect_intact(const std::map<std::string, std::string>& before, const std::string& label) {
    EXPECT_FALSE(platform::file_info(velmor.folder() / "Velmor.exe.swap")) << label;
    ASSERT_TRUE(platform::file_info(velmor.file()))
        << label << ": no program in " << testing::PrintToString(program_folder());
    ASSERT_TRUE(velmor.start()) << label;
    const web::Answer version = velmor.get("/api/version");
    EXPECT_EQ(version.status, 200) << label;
    const auto on_disk = platform::program_file_version(velmor.file());
    ++builds_seen_[label.substr(0, label.find(" kill")) + " left build " +
                   (on_disk ? std::to_string(on_disk->build) : "of no version")];
    ASSERT_TRUE(velmor.stop()) << label;
    EXPECT_EQ(kept_files(), before) << label;
  }

  std::mt19937_64 dice_{static_cast<u64>(number_from_environment("VELMOR_SOAK_SEED", kUpdateSeed))};
  u64 window_ms_ = kShortestWindowMs;
  std::map<std::string, int> builds_seen_;  // by the kind of kill and the build that started after
};

TEST_F(UpdateKill, AKilledInstallOrRollBackLeavesABuildThatStartsAndTheSettingsAsTheyWere) {
  ASSERT_TRUE(start());
  ASSERT_EQ(velmor.post("/api/settings/app", {{"open_browser", false}}).status, 200);
  const std::string program = built_program("velmor").string();
  // The kills fall anywhere in the time that a whole install takes, and a little after.
  stage({{"tag", "v5.7.4"}, {"program", program}});
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(apply()["success"].truthy());
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - started);
  window_ms_ = static_cast<u64>(std::max<i64>(kShortestWindowMs, took.count() * 3 / 2));
  ASSERT_TRUE(velmor.stop());
  const auto before = kept_files();
  ASSERT_TRUE(before.contains("config.json"));
  for (int kill = 0; kill < kills_of_each_kind(); ++kill) {
    ASSERT_TRUE(velmor.start());
    if (velmor.get("/api/version").json["previous"]["available"].truthy()) {
      kill_during("/api/update/rollback", {});
    } else {
      ASSERT_TRUE(velmor.stop());
    }
    ASSERT_NO_FATAL_FAILURE(expect_intact(before, fmt::format("roll back kill {}", kill)));

    ASSERT_TRUE(velmor.start());
    stage({{"tag", fmt::format("v5.7.{}", 5 + kill)}, {"program", program}});
    kill_during("/api/update/apply", {{"auto_restart", false}});
    ASSERT_NO_FATAL_FAILURE(expect_intact(before, fmt::format("install kill {}", kill)));
  }
  std::cout << "kill window " << window_ms_ << " ms\n";
  for (const auto& [seen, count] : builds_seen_) std::cout << count << " " << seen << "\n";
}

}  // namespace
}  // namespace velmor::e2e
