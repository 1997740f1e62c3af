/*
 * Writes planner folders into a temporary directory and checks what planner_data_read makes of
 * them: the document with its race rows, or one error text that starts with "live rules: " and
 * names the failing path and the reason. The last test goes through live_rules_data_check, whose
 * failed load stays for the rest of the process, so the environment variable has to be unset when
 * that test starts.
 */
#include "engines/gm_planner/planner_data.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

TEST(PlannerData, IsReadFromTheNamedFolderOrItsDataFolder) {
  TempFolder folder;
  folder.write("here/gm_planner_document.json", R"({"tiers": [1]})");
  // The newline, space and tab after the list have to be accepted as the end of the document.
  folder.write("here/gm_planner_races.json", "[{\"id\": 1}, {\"id\": 2}]\n \t");
  auto here = planner_data_read(folder / "here");
  ASSERT_TRUE(here) << here.error();
  EXPECT_EQ(here->race_rows.size(), 2U);
  EXPECT_EQ(here->document, R"({"tiers": [1]})"_json);

  folder.write("below/data/gm_planner_document.json", "0");
  folder.write("below/data/gm_planner_races.json", "[]");
  auto below = planner_data_read(folder / "below");
  ASSERT_TRUE(below) << below.error();
  EXPECT_TRUE(below->race_rows.empty());
}

TEST(PlannerData, SaysWhichFileFailedAndWhy) {
  TempFolder folder;
  // A folder with just the document is not taken as the planner folder: the read moves on to
  // data/, and the error names the document there instead of the absent races file.
  folder.write("only_document/gm_planner_document.json", "{}");
  EXPECT_EQ(planner_data_read(folder / "only_document").error(),
            "live rules: " + (folder / "only_document/data/gm_planner_document.json").string() +
                ": No such file or directory");

  folder.write("object/gm_planner_races.json", R"({"id": 1})");
  folder.write("object/gm_planner_document.json", "{}");
  EXPECT_EQ(planner_data_read(folder / "object").error(),
            "live rules: " + (folder / "object/gm_planner_races.json").string() +
                ": not a list of race rows");

  folder.write("twice/gm_planner_races.json", "[]");
  // Two JSON values in one file are refused. Only the start of the message is compared, as the
  // rest is the parser's wording.
  folder.write("twice/gm_planner_document.json", "{} {}");
  const std::string twice = planner_data_read(folder / "twice").error();
  EXPECT_TRUE(twice.starts_with(
      "live rules: " + (folder / "twice/gm_planner_document.json").string() + ": "))
      << twice;
}

TEST(LiveRulesGate, LoadsThePlannerDataOnlyForLiveRules) {
  ASSERT_EQ(std::getenv("VELMOR_GM_PLANNER_DATA"), nullptr);
  // Either live = false or mode 2 is enough to pass without a data folder.
  LiveRulesOptions plain;
  plain.live = false;
  EXPECT_TRUE(live_rules_data_check(plain));
  LiveRulesOptions other_mode;
  other_mode.mode = 2;
  EXPECT_TRUE(live_rules_data_check(other_mode));

  const auto live = live_rules_data_check(LiveRulesOptions{});
  ASSERT_FALSE(live);
  EXPECT_EQ(live.error(),
            "live rules: no planner data folder (set_planner_data_dir or VELMOR_GM_PLANNER_DATA)");
  // The failed load is kept for the run.
  ::setenv("VELMOR_GM_PLANNER_DATA", "/tmp", 1);
  EXPECT_EQ(live_rules_data_check(LiveRulesOptions{}).error(), live.error());
  ::unsetenv("VELMOR_GM_PLANNER_DATA");
}

}  // namespace
}  // namespace velmor::engines
