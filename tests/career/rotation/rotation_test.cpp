/*
 * Tests how trainees are named for display and how a rotation queue from the global settings moves
 * to the account. The page built from a StartContext shows the queue after bad entries, counters
 * and parents have been put right against what the account owns.
 */
#include "career/rotation/rotation_page.h"
#include "career/rotation/rotation_store.h"
#include "career/support/practice_account.h"

namespace velmor::career {
namespace {

TEST(TraineeNames, LeaveOutTheOutfitAndTellNamesakesApart) {
  const CharaList list{R"json({"1": "[Dawn] Ash (Alt 2)", "2": "Ash", "3": "[Only]"})json"_json,
                       R"({"2": "Dusk"})"_json};
  EXPECT_EQ(voz_display_name(list, 1, "Trainee 1"), "Ash");
  // A real name passed in beats the list and loses only its outer spaces, since its bracketed part
  // is not at the end.
  EXPECT_EQ(voz_display_name(list, 1, " Birch (Alt) x "), "Birch (Alt) x");
  EXPECT_EQ(voz_display_name(list, 9), "Unknown voz");
  EXPECT_EQ(voz_display_name(list, 0), "Unknown");
  // Ids 1 and 2 shorten to the same name, so 2 is told apart by the second table. Id 3 keeps its
  // brackets because nothing else would remain.
  const std::map<i64, std::string> labels{{1, "Ash"}, {2, "Ash · Dusk"}, {3, "[Only]"}};
  EXPECT_EQ(trainee_labels(list, {1, 2, 1, 0, 3}), labels);
}

using Rotation = PracticeAccount;

TEST_F(Rotation, AnOlderQueueMovesToTheAccountAndIsShownSwitchedOff) {
  // The entry "x" drops out, leaving 2 + 3 = 5 runs. Index -1 becomes 1, the last of two entries,
  // and completed is cut from 9 to that entry's 3 runs.
  settings.set("character_rotation", R"({"enabled": true, "mode": "once", "index": -1,
      "completed": 9, "entries": [{"card_id": 100101, "runs": 2, "parents": [5, 5]},
      {"card_id": "x"}, {"card_id": 999901, "runs": 3, "parents": [5, 9, 12]}]})"_json);
  StartContext context(setup());
  const DynValue page = trainee_page_data(context);

  EXPECT_FALSE(settings.snapshot()->contains("character_rotation"));
  // The stored queue stays enabled; only the page shows it as off.
  EXPECT_TRUE(rotation_read(accounts, {}).enabled);
  for (const auto& [key, value] : DynObject{{"enabled", false},
                                            {"mode", "stop"},
                                            {"index", 1},
                                            {"completed", 3},
                                            {"total_runs", 5},
                                            {"presets", DynArray{"Plain"}}}) {
    EXPECT_EQ(page[key], value) << key;
  }
  EXPECT_EQ(page["entries"][0]["owned"], true);
  EXPECT_EQ(page["entries"][0]["parents"], "[]"_json);
  EXPECT_EQ(page["entries"][1]["owned"], false);
  EXPECT_EQ(page["entries"][1]["parents"], "[5, 9]"_json);
  EXPECT_EQ(page["veterans"].size(), account().veterans.size());
  EXPECT_EQ(page["available"].size(), account().trainees.size());
  EXPECT_EQ(page["decks"][0]["id"], 1);
}

}  // namespace
}  // namespace velmor::career
