// A signed copy of the release program, named and placed as the packaged one is, beside the
// practice game whose release feed it updates from.
#pragma once

#include "core/files/files.h"
#include "core/json/json.h"
#include "core/signing/release_signing.h"
#include "e2e/support/practice_setup.h"
#include "platform/files.h"

namespace velmor::e2e {

inline constexpr int kUpdateSeed = 1;
inline constexpr std::string_view kUpdateInstalled =
    "Update installed. Restart Velmor to run it. Your settings, presets and sign-in are untouched.";

// The practice feed's keys come from its seed.
inline SigningKeys practice_release_keys() {
  return signing_keys_from_seed(fmt::format("practice-release-{}", kUpdateSeed));
}

class UpdateTest : public testing::Test {
 protected:
  UpdateTest() : game(kUpdateSeed) {
    write_file_atomic(velmor.file(),
                      build_sign(read_file_bytes(velmor.file()), practice_release_keys()));
    std::filesystem::permissions(velmor.file(), std::filesystem::perms::owner_all);
    game.install_into(velmor);
    velmor.environment.emplace_back("TMPDIR", scratch.path().string());
  }

  // Started, with the periodic recheck off so that only the test's own calls reach the feed.
  testing::AssertionResult start() {
    if (!velmor.start()) return testing::AssertionFailure() << "Velmor did not start";
    const web::Answer answer = velmor.post("/api/settings/app", {{"update_check_periodic", false}});
    if (answer.status != 200) return testing::AssertionFailure() << answer.body;
    return testing::AssertionSuccess();
  }
  DynValue stage(const DynObject& plan) const { return game.control("release", plan); }
  DynValue apply() const {
    return velmor.post("/api/update/apply", {{"auto_restart", false}}).json;
  }
  std::vector<std::string> program_folder() const { return names_in(velmor.folder()); }
  std::vector<std::string> scratch_left() const { return names_in(scratch.path()); }
  // The paths fetched from the release feed since the last look.
  std::vector<std::string> fetched() {
    const DynValue ledger = game.control("release_ledger");
    std::vector<std::string> paths;
    for (size_t index = seen_; index < ledger.items().size(); ++index) {
      paths.push_back(ledger[index]["path"].text());
    }
    seen_ = ledger.items().size();
    return paths;
  }

  PracticeGameProgram game;
  VelmorProgram velmor{"Velmor.exe"};
  TempFolder scratch;

 private:
  static std::vector<std::string> names_in(const Path& folder) {
    std::vector<std::string> names;
    for (const Path& entry : platform::list_folder(folder)) {
      names.push_back(entry.filename().string());
    }
    return names;
  }

  size_t seen_ = 0;
};

}  // namespace velmor::e2e
