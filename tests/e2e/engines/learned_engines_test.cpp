// The learned engines as this build ships them: their engine data unpacked once; Grand Live played
// by the built-in networks fitted to the practice game, and Grand Masters by GM-24, trained there,
// with the first-generation model fitted there taking over when GM-24's package is damaged.
#include <filesystem>

#include "core/files/files.h"
#include "core/files/folder_walk.h"
#include "core/json/json.h"
#include "core/text/text.h"
#include "e2e/support/practice_setup.h"

namespace velmor::e2e {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

const DynValue kRules = R"j({"kind": "rule", "label": "Logic Based (Rules)"})j"_json;
const DynValue kBuiltIn = R"j({"kind": "learned", "label": "Learned: built-in"})j"_json;
const DynValue kClassic = R"j({"kind": "learned", "label": "Learned: Classic"})j"_json;
const DynValue kGm24 = R"j({"kind": "model", "label": "GM-24"})j"_json;
// A Grand Live career gives the learned engine at least this many turns of its own.
constexpr size_t kLearnedTurns = 30;

// The reasons of every decision in the run's traces, one JSON record to a line.
std::vector<std::string> traced_reasons(const Path& program_folder) {
  std::vector<std::string> reasons;
  for (const Path& file : files_below(program_folder)) {
    if (file.parent_path().filename() != "decision_traces") continue;
    const std::string text = read_text_file(file);
    for (const std::string_view line : py_splitlines(text)) {
      if (const auto record = try_json_loads(line)) reasons.push_back((*record)["reason"].text());
    }
  }
  return reasons;
}

// The same program with one byte of a sealed item changed; `item` is the sealed item as the build
// wrote it beside the program.
void damage_item(const Path& program_file, std::string_view item) {
  std::string program = read_file_bytes(program_file);
  const std::string blob =
      read_file_bytes(built_program("velmor").parent_path().parent_path() / item);
  ASSERT_GT(blob.size(), 64U);
  const size_t at = program.find(blob.substr(0, 64));
  ASSERT_NE(at, std::string::npos);
  program[at + blob.size() / 2] = static_cast<char>(program[at + blob.size() / 2] ^ 0x01);
  write_file_atomic(program_file, program);
  std::filesystem::permissions(program_file, std::filesystem::perms::owner_all);
}

size_t count_of(std::string_view text, std::string_view part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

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

TEST_F(LearnedEngines, PlayGrandLiveByTheBuiltInNetworksAndGrandMastersByGm24) {
  ASSERT_TRUE(start_signed_in());
  EXPECT_TRUE(shows_engine_while_running(3, kBuiltIn));
  EXPECT_TRUE(shows_engine_while_running(5, kGm24));

  EXPECT_THAT(game.deeds("refused"), IsEmpty()) << py_repr(DynValue(game.deeds("refused")));
  EXPECT_THAT(game.deeds("career_finished"), SizeIs(2));
  EXPECT_THAT(game.deeds("live_performed"), testing::Not(IsEmpty()));
  EXPECT_THAT(game.deeds("spirit_used"), testing::Not(IsEmpty()));
  EXPECT_THAT(game.deeds("skill_bought"), testing::Not(IsEmpty()));

  const std::string output = velmor.output();
  EXPECT_GE(count_of(output, "BOT DECISION (Learned engine [built-in]): "), kLearnedTurns);
  EXPECT_THAT(output, HasSubstr("Learned engine [built-in]: buy ("));
  EXPECT_THAT(output, testing::Not(HasSubstr("Grand Live: learned engine builtin not used")));
  EXPECT_THAT(output, HasSubstr("Grand Masters: GM-24 ready in "));
  // The ready line names the rule layer the package asks for and the master.mdb it plays on.
  EXPECT_THAT(output,
              testing::ContainsRegex(
                  "GM-24 ready in [0-9.]+s, rule layer [a-z_+]+, "
                  "phases \\[[A-Za-z, ]+\\], master key [0-9a-f]{16}, master.mdb [0-9a-f]{16}"));
  EXPECT_THAT(output, HasSubstr("Grand Masters: GM-24 plays this career (career start seen: true"));
  EXPECT_THAT(output, testing::Not(HasSubstr("Grand Masters: GM-24 not used")));
  // No decision of GM-24 failed: a failure is a warning, a pass is not.
  EXPECT_THAT(output, testing::Not(HasSubstr("[WARNING] GM-24")));
  // GM-24's skill purchases at the start of a turn and at the career's end.
  EXPECT_THAT(output, HasSubstr("GM-24: skill phase buys "));
  EXPECT_THAT(output, HasSubstr("GM-24: career-end skills "));

  // Most of the Grand Masters career's command turns were GM-24's, in its layout's names.
  const std::vector<std::string> reasons = traced_reasons(velmor.folder());
  const auto by_gm24 = std::ranges::count_if(reasons, [](const std::string& reason) {
    return reason.starts_with("GM-24: ") && reason.find(" (p 0.") != std::string::npos &&
           reason.find(", value ") != std::string::npos &&
           reason.find(", turn ") != std::string::npos;
  });
  EXPECT_GE(by_gm24, static_cast<long>(kLearnedTurns)) << py_repr(DynValue(reasons));

  // The models page finds both built-in models.
  const DynValue scenarios = velmor.get("/strategy-tester/api/models").json["scenarios"];
  EXPECT_EQ(scenarios[0]["builtin_ok"], true);
  EXPECT_TRUE(scenarios[0]["builtin_why"].is_null());
  EXPECT_EQ(scenarios[1]["builtin_ok"], true);
  EXPECT_TRUE(scenarios[1]["builtin_why"].is_null()) << py_repr(scenarios[1]);

  const DynValue engines = json_loads_value(read_text_file(engines_file()));
  EXPECT_EQ(engines["last_pick"]["grand-live"]["engine"], "builtin");
}

TEST_F(LearnedEngines, WithADamagedGm24PackagePlayGrandMastersByTheClassicModel) {
  damage_item(velmor.file(), "gm_package.bin");
  ASSERT_TRUE(start_signed_in());
  EXPECT_TRUE(shows_engine_while_running(5, kClassic));
  EXPECT_THAT(game.deeds("refused"), IsEmpty()) << py_repr(DynValue(game.deeds("refused")));
  EXPECT_THAT(game.deeds("career_finished"), SizeIs(1));

  const std::string output = velmor.output();
  EXPECT_EQ(count_of(output, "Grand Masters: GM-24 not used: "), 1U);
  EXPECT_THAT(output, testing::Not(HasSubstr("Grand Masters: learned engine builtin-v2 not used")));
  EXPECT_THAT(output, testing::Not(HasSubstr("learned GM engine")));  // no turn went to the rules
  const std::vector<std::string> reasons = traced_reasons(velmor.folder());
  const auto by_classic = std::ranges::count_if(reasons, [](const std::string& reason) {
    return reason.starts_with("Learned GM engine [classic-practice-5000]: ");
  });
  EXPECT_GE(by_classic, static_cast<long>(kLearnedTurns)) << py_repr(DynValue(reasons));
  // The goddess's wisdom was obtained when the model advised it, and its pick then played.
  EXPECT_GE(
      std::ranges::count_if(reasons,
                            [](const std::string& reason) {
                              return reason.find("Learned GM engine [") != std::string::npos &&
                                     reason.find("(with the wisdom, turn ") != std::string::npos;
                            }),
      1);
}

TEST_F(LearnedEngines, UnpackTheirDataOncePerBuildWithoutTheModelPacks) {
  ASSERT_TRUE(start_signed_in());
  // The first career asks for the engine data.
  EXPECT_TRUE(shows_engine_while_running(3, kBuiltIn));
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
  EXPECT_TRUE(shows_engine_while_running(3, kBuiltIn));
  EXPECT_EQ(platform::file_info(*folder / ".complete"), marked);  // nothing extracted again
}

TEST_F(LearnedEngines, WithDamagedEngineDataAreUnavailableAndSayWhy) {
  damage_item(velmor.file(), "engine_data.bin");
  ASSERT_TRUE(start_signed_in());
  EXPECT_TRUE(shows_engine_while_running(3, kRules));
  EXPECT_THAT(velmor.output(), HasSubstr("the engine data was not found (the embedded engine data "
                                         "is damaged"));
  EXPECT_EQ(engine_data_folder(), std::nullopt);
  EXPECT_THAT(game.deeds("refused"), IsEmpty());
}

}  // namespace
}  // namespace velmor::e2e
