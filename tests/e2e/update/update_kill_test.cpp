// The program killed at random moments of an update's install and of a roll back: every time the
// program folder holds a build that starts, and the settings, presets and sign-in stay byte for
// byte as they were.
//
//   VELMOR_UPDATE_KILLS   kills of each kind (3; scripts/soak runs 50)
#include <signal.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <thread>

#include "core/text/numbers.h"
#include "e2e/update/update_fixture.h"
#include "platform/ports.h"
#include "platform/system.h"

namespace velmor::e2e {
namespace {

// In milliseconds of real time: an install of the practice release takes about half a second.
constexpr int kLongestWaitBeforeKill = 700;

int kills_of_each_kind() {
  const auto text = platform::env_lookup("VELMOR_UPDATE_KILLS");
  return text ? static_cast<int>(py_int_parse(*text)) : 3;
}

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
    std::this_thread::sleep_for(std::chrono::milliseconds(dice_() % kLongestWaitBeforeKill));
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
    ++builds_seen_[label.substr(0, label.find(" kill")) + " left " +
                   version.json["current"].text()];
    ASSERT_TRUE(velmor.stop()) << label;
    EXPECT_EQ(kept_files(), before) << label;
  }

  std::mt19937_64 dice_{kUpdateSeed};
  std::map<std::string, int> builds_seen_;  // by the kind of kill and the build that started after
};

TEST_F(UpdateKill, AKilledInstallOrRollBackLeavesABuildThatStartsAndTheSettingsAsTheyWere) {
  ASSERT_TRUE(start());
  ASSERT_EQ(velmor.post("/api/settings/app", {{"open_browser", false}}).status, 200);
  ASSERT_TRUE(velmor.stop());
  const auto before = kept_files();
  ASSERT_TRUE(before.contains("config.json"));
  const std::string program = built_program("velmor").string();
  for (int kill = 0; kill < kills_of_each_kind(); ++kill) {
    ASSERT_TRUE(velmor.start());
    stage({{"tag", fmt::format("v5.7.{}", 4 + kill)}, {"program", program}});
    kill_during("/api/update/apply", {{"auto_restart", false}});
    ASSERT_NO_FATAL_FAILURE(expect_intact(before, fmt::format("install kill {}", kill)));

    ASSERT_TRUE(velmor.start());
    const bool kept = velmor.get("/api/version").json["previous"]["available"].truthy();
    if (kept) {
      kill_during("/api/update/rollback", {});
    } else {
      ASSERT_TRUE(velmor.stop());
    }
    ASSERT_NO_FATAL_FAILURE(expect_intact(before, fmt::format("roll back kill {}", kill)));
  }
  for (const auto& [seen, count] : builds_seen_) std::cout << count << " " << seen << "\n";
}

}  // namespace
}  // namespace velmor::e2e
