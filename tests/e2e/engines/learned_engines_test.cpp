// The learned engines as this build ships them: their engine data unpacked once, and every
// decision left to the rules, which they say, while their evaluation is not in the program.
#include <filesystem>

#include "core/files/files.h"
#include "core/files/folder_walk.h"
#include "core/json/json.h"
#include "e2e/support/practice_setup.h"

namespace velmor::e2e {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

const DynValue kRules = R"j({"kind": "rule", "label": "Logic Based (Rules)"})j"_json;

class LearnedEngines : public PracticeTest {
 protected:
  Path engines_file() const { return velmor.models_folder() / "engines.json"; }
  Path engine_data_root() const {
    return velmor.folder().parent_path() / "user-data" / "Velmor" / "engine-data";
  }
  // The unpacked folder of this build.
  std::optional<Path> engine_data_folder() const {
    for (const Path& entry : platform::list_folder(engine_data_root())) {
      if (is_file(entry / ".complete")) return entry;
    }
    return std::nullopt;
  }

  // Plays a career; whether the status showed `engine` while it ran. The engine pick notes the
  // chosen engine before its player is made, so the rules show only once that has failed.
  bool shows_engine_while_running(int scenario_id, const DynValue& engine) {
    EXPECT_EQ(
        velmor.post("/api/settings/scenario", {{"scenario_id", scenario_id}}).json["scenario_id"],
        scenario_id);
    const DynValue answer = velmor.post("/api/career/run", run_request()).json;
    EXPECT_EQ(answer["success"], true) << py_str(answer["detail"]);
    DynValue shown;
    const bool seen = eventually([&] {
      shown = velmor.get("/api/ui2/status").json["career"]["engine"];
      return shown == engine;
    });
    EXPECT_TRUE(run_ends());
    EXPECT_TRUE(seen) << py_repr(shown);
    return seen;
  }
};

TEST_F(LearnedEngines, PlayGrandLiveAndGrandMastersByTheRulesAndSaySo) {
  ASSERT_TRUE(start_signed_in());
  EXPECT_TRUE(shows_engine_while_running(3, kRules));
  EXPECT_TRUE(shows_engine_while_running(5, kRules));

  EXPECT_THAT(game.deeds("refused"), IsEmpty()) << py_repr(DynValue(game.deeds("refused")));
  EXPECT_THAT(game.deeds("career_finished"), SizeIs(2));
  EXPECT_THAT(game.deeds("live_performed"), testing::Not(IsEmpty()));
  EXPECT_THAT(game.deeds("spirit_used"), testing::Not(IsEmpty()));

  const std::string output = velmor.output();
  // The brain's tables are built from the practice master.mdb until the first step whose data
  // the engine data lacks.
  EXPECT_THAT(output, HasSubstr("Grand Live: learned engine builtin not used: "));
  EXPECT_THAT(output, HasSubstr("Grand Masters: learned engine builtin-v2 not used: the built-in "
                                "Grand Masters model: not a model file: NotAPack. The rules "
                                "engine plays."));
  // The models page says why neither engine can play.
  const DynValue scenarios = velmor.get("/strategy-tester/api/models").json["scenarios"];
  EXPECT_EQ(scenarios[0]["builtin_ok"], false);
  EXPECT_THAT(scenarios[0]["builtin_why"].text(), HasSubstr("models.refpack: "));
  EXPECT_EQ(scenarios[1]["builtin_why"],
            "the built-in Grand Masters model: not a model file: NotAPack");

  const DynValue engines = json_loads_value(read_text_file(engines_file()));
  EXPECT_EQ(engines["last_pick"]["grand-live"]["engine"], "builtin");
  EXPECT_EQ(engines["last_pick"]["grand-masters"]["name"],
            "GM-24 (the Classic engine covers what it passes on)");
}

TEST_F(LearnedEngines, UnpackTheirDataOncePerBuildWithoutTheModelPacks) {
  ASSERT_TRUE(start_signed_in());
  // The first career asks for the engine data.
  EXPECT_TRUE(shows_engine_while_running(3, kRules));
  const auto folder = engine_data_folder();
  ASSERT_TRUE(folder);
  EXPECT_EQ(read_text_file(*folder / ".complete"), folder->filename().string());
  EXPECT_TRUE(is_file(*folder / "bundle_data" / "optimizer" / "setups_real.json"));
  EXPECT_TRUE(is_folder(*folder / "bundle_data" / "engine"));
  for (const Path& file : files_below(engine_data_root())) {
    EXPECT_FALSE(file.extension() == ".refpack" || file.extension() == ".npz") << file;
  }

  const auto marked = platform::file_info(*folder / ".complete");
  ASSERT_EQ(velmor.stop(), 0);
  ASSERT_TRUE(start_signed_in());
  EXPECT_TRUE(shows_engine_while_running(3, kRules));
  EXPECT_EQ(platform::file_info(*folder / ".complete"), marked);  // nothing extracted again
}

TEST_F(LearnedEngines, WithDamagedEngineDataAreUnavailableAndSayWhy) {
  // The same program with one byte of its sealed engine data changed.
  std::string program = read_file_bytes(velmor.file());
  const std::string blob =
      read_file_bytes(built_program("velmor").parent_path().parent_path() / "engine_data.bin");
  const size_t at = program.find(blob.substr(0, 64));
  ASSERT_NE(at, std::string::npos);
  program[at + blob.size() / 2] = static_cast<char>(program[at + blob.size() / 2] ^ 0x01);
  write_file_atomic(velmor.file(), program);
  std::filesystem::permissions(velmor.file(), std::filesystem::perms::owner_all);

  ASSERT_TRUE(start_signed_in());
  EXPECT_TRUE(shows_engine_while_running(3, kRules));
  EXPECT_THAT(velmor.output(), HasSubstr("the engine data was not found (the embedded engine data "
                                         "is damaged"));
  EXPECT_EQ(engine_data_folder(), std::nullopt);
  EXPECT_THAT(game.deeds("refused"), IsEmpty());
}

}  // namespace
}  // namespace velmor::e2e
