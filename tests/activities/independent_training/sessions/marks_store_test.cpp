/*
 * Checks two kinds of marks kept in one JSON file under the viewer id: races the game refused and
 * borrowed cards set aside. A write replaces the mark with the same keys and leaves other content
 * in place. Marks carry the game data signature they were made under, and a lookup compares it
 * with the current one. The tests reread the file after each step, so they see what was really
 * stored.
 */
#include "activities/independent_training/sessions/marks_store.h"

#include "core/json/json.h"
#include "support/support.h"

namespace velmor::activities {
namespace {

const std::optional<ItDataSignature> kSignature = ItDataSignature{"sig-2", "1.4.0"};

class ItMarks : public ::testing::Test {
 protected:
  // Parses the file anew on each call, so a value taken earlier does not follow later writes.
  DynValue document() const { return json_loads_value(folder.read("marks.json")); }

  // Must stay above store, whose initializer takes its path from this folder; members are built in
  // the order they are declared.
  TempFolder folder;
  ItMarksStore store{folder / "marks.json"};
};

TEST_F(ItMarks, RaceMarkIsWrittenReplacedAndWithdrawn) {
  it_race_marks(store, "77", 100101, 4, {{1, 1005}, {2, 1020}}, kSignature);
  EXPECT_EQ(document(), R"({"77": {"races_refused": [{"trainee": 100101, "scenario": 4,
      "races": [[1, 1005], [2, 1020]], "data_sig": "sig-2", "app_ver": "1.4.0"}]}})"_json);

  // The same trainee and scenario replace the earlier mark as a whole, so races 1005 and 1020 are
  // gone. Scenario 2 has other keys and gets a mark of its own.
  it_race_marks(store, "77", 100101, 4, {{3, 1030}}, kSignature);
  it_race_marks(store, "77", 100101, 2, {{1, 1001}}, kSignature);
  const DynValue marks = document()["77"]["races_refused"];
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[size_t{0}]["races"], R"([[3, 1030]])"_json);
  EXPECT_EQ(marks[size_t{1}]["scenario"], DynValue(2));
  EXPECT_EQ(it_refused_races(store, "77", 100101, 4, kSignature),
            (std::vector<ItRaceKey>{{3, 1030}}));
  // Another data signature makes the mark count for nothing here, even with the same app version.
  EXPECT_TRUE(it_refused_races(store, "77", 100101, 4, ItDataSignature{"sig-3", "1.4.0"}).empty());

  // An empty race list withdraws the mark. When the last one goes, the races_refused list goes
  // with it and only the empty account entry is left.
  it_race_marks(store, "77", 100101, 4, {}, kSignature);
  it_race_marks(store, "77", 100101, 2, {}, kSignature);
  EXPECT_EQ(document(), R"({"77": {}})"_json);
}

TEST_F(ItMarks, NothingIsWrittenWithoutAKeyOrOverAnUnreadableFile) {
  // An empty viewer id, or an empty list with no mark to withdraw, must not even create the file.
  it_race_marks(store, "", 100101, 4, {{1, 1005}}, kSignature);
  it_race_marks(store, "77", 100101, 4, {}, kSignature);
  EXPECT_FALSE(path_exists(folder / "marks.json"));

  // Text cut off in the middle may still hold marks worth saving, so both writers leave it byte
  // for byte. A file that parses but is no object, as below, is replaced.
  folder.write("marks.json", "{\"77\": ");
  it_race_marks(store, "77", 100101, 4, {{1, 1005}}, kSignature);
  it_set_aside_record(store, "77", {.card = 30012, .trainee = 100101, .scenario = 4});
  EXPECT_EQ(folder.read("marks.json"), "{\"77\": ");

  folder.write("marks.json", "[1, 2]");
  it_race_marks(store, "77", 100101, 4, {{1, 1005}}, kSignature);
  EXPECT_TRUE(document().is_object());
}

TEST_F(ItMarks, StoredElementsReadLeniently) {
  // The trainee stored as text "100101" equals the number 100101, so that mark is replaced. The
  // other two elements match nothing and are kept, ahead of the new mark, which gives three.
  folder.write("marks.json", R"({"77": {"races_refused": [{"trainee": "100101", "scenario": 4},
      {"trainee": "abc", "scenario": 4}, 5]}})");
  it_race_marks(store, "77", 100101, 4, {{1, 1}}, kSignature);
  const DynValue marks = document()["77"]["races_refused"];
  ASSERT_EQ(marks.size(), 3u);
  EXPECT_EQ(marks[size_t{0}]["trainee"], DynValue("abc"));
  EXPECT_EQ(marks[size_t{1}], DynValue(5));
}

TEST_F(ItMarks, SetAsideKeepsOneMarkPerCardTraineeAndScenario) {
  folder.write("marks.json", R"({"77": {"last_ok": {"at": 1}, "set_aside": [12, "x"]}})");
  it_set_aside_record(store, "77", {.card = 30012, .trainee = 100101, .scenario = 4, .at = 1});
  it_set_aside_record(store, "77", {.card = 30012, .trainee = 100101, .scenario = 2, .at = 2});
  // Replaces the first of these marks and goes to the end. The list is then 12, "x", the scenario
  // 2 mark, and the scenario 4 mark with time 3.
  it_set_aside_record(store, "77", {.card = 30012, .trainee = 100101, .scenario = 4, .at = 3});
  const DynValue entry = document()["77"];
  EXPECT_EQ(entry["last_ok"], R"({"at": 1})"_json);
  const DynValue list = entry["set_aside"];
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[size_t{0}], DynValue(12));
  EXPECT_EQ(list[size_t{2}]["scenario"], DynValue(2));
  EXPECT_EQ(list[size_t{3}]["at"], DynValue(3));
}

TEST_F(ItMarks, SetAsideMarkReadsLeniently) {
  // Number text is converted, while an unreadable, missing or null field takes its empty default.
  // Only a value that is no object gives no mark at all.
  const auto mark = it_set_aside_mark_read(R"({"card": "12", "trainee": "x", "at": null})"_json);
  ASSERT_TRUE(mark);
  EXPECT_EQ(mark->card, 12);
  EXPECT_EQ(mark->trainee, 0);
  EXPECT_EQ(mark->data_sig, "");
  EXPECT_EQ(mark->at, 0.0);
  EXPECT_FALSE(it_set_aside_mark_read(5));
  // JSON has no way to write NaN, so such a time is stored as null.
  EXPECT_EQ(it_set_aside_mark_json({.at = std::nan("")})["at"], DynValue());
}

TEST_F(ItMarks, LookupDropsMarksOfOlderGameData) {
  it_set_aside_record(store, "77",
                      {.card = 1, .trainee = 100101, .scenario = 4, .data_sig = "sig-1"});
  it_set_aside_record(store, "77", {.card = 2, .trainee = 100101, .scenario = 4});
  it_set_aside_record(store, "77",
                      {.card = 3, .trainee = 100101, .scenario = 4, .app_ver = "1.4.0"});

  // Card 1 was marked under sig-1 and the current signature is sig-2, so the lookup finds nothing
  // and also removes the mark from the file, leaving two. Card 2 has no signature and card 3 only
  // a matching app version; neither counts as stale.
  EXPECT_FALSE(it_set_aside_lookup(store, "77", 1, 100101, 4, kSignature));
  EXPECT_EQ(document()["77"]["set_aside"].size(), 2u);
  const auto found = it_set_aside_lookup(store, "77", 2, 100101, 4, kSignature);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->card, 2);
  EXPECT_TRUE(it_set_aside_lookup(store, "77", 3, 100101, 4, kSignature));
  // Without a signature nothing is stale.
  it_set_aside_record(store, "77", {.card = 4, .trainee = 1, .scenario = 1, .data_sig = "old"});
  EXPECT_TRUE(it_set_aside_lookup(store, "77", 4, 1, 1, std::nullopt));
}

}  // namespace
}  // namespace velmor::activities
