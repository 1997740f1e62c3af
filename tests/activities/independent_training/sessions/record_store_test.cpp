/*
 * Checks the session and progress records, each a small JSON file in the store's folder, and the
 * reading of a numeric setting. A missing or unreadable file loads as nothing, and an unreadable
 * one is also protected from being overwritten.
 */
#include "activities/independent_training/sessions/record_store.h"

#include "support/support.h"

namespace velmor::activities {
namespace {

TEST(ItRecordStore, RecordsRoundTripAndStayWhenUnreadable) {
  TempFolder folder;
  const ItRecordStore store(folder.path());
  EXPECT_FALSE(store.load_session_record());
  // Deleting a record that does not exist is no error, so callers need not check first.
  store.delete_session_record();

  store.save_session_record(it_session_record("77", 1000.5, 4, 900));
  EXPECT_EQ(*store.load_session_record(),
            R"({"viewer_id": "77", "ends_at": 1000.5, "scenario_id": 4, "recorded_at": 900})"_json);
  store.delete_session_record();
  EXPECT_FALSE(store.load_session_record());

  const Path progress = store.folder() / "it_run_progress.json";
  // A byte order mark and Windows line ends are accepted, as an editor may leave them behind.
  folder.write("it_run_progress.json", "\xEF\xBB\xBF{\"done\": 2,\r\n \"target\": 3}");
  EXPECT_EQ(*store.load_progress_record(), R"({"done": 2, "target": 3})"_json);
  // NaN is not valid JSON, so the record does not load, and the save that follows must leave the
  // text as it is.
  folder.write("it_run_progress.json", "{\"done\": NaN}");
  EXPECT_FALSE(store.load_progress_record());
  store.save_progress_record(R"({"done": 1})"_json);
  EXPECT_EQ(folder.read("it_run_progress.json"), "{\"done\": NaN}");
  // Loading checks the syntax, not the shape: an array comes back unchanged.
  folder.write("it_run_progress.json", "[1]");
  EXPECT_EQ(*store.load_progress_record(), R"([1])"_json);
}

TEST(ItRecordStore, ProgressRecordKeepsDrinksAndFans) {
  const ItRunProgressRecord record{.viewer_id = "77",
                                   .target = 5,
                                   .done = 2,
                                   .drinks_used = 3,
                                   .fans_banked = 120000,
                                   .updated_at = 10};
  // Writes and reads back without a file, so this covers only the mapping of the fields.
  const auto back = it_progress_record_read(it_progress_record_json(record));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->drinks_used, 3);
  EXPECT_EQ(back->fans_banked, 120000);
  EXPECT_EQ(back->done, 2);
  // A record of an older run, without them, counts from 0.
  EXPECT_EQ(
      it_progress_record_read(R"({"viewer_id": "77", "target": 3, "done": 1})"_json)->drinks_used,
      0);
}

// Null, false, 0 and text without a usable number count as not set and give 5. Other values are
// cut to whole numbers and held between 1 and 200: 2.9 gives 2, -7 gives 1 and 250 gives 200. True
// counts as 1.
TEST(ItAutoDeleteMax, FallsBackToFiveAndStaysInRange) {
  const std::vector<std::pair<DynValue, i64>> cases = {
      {DynValue(), 5}, {0, 5}, {"0", 5},   {"abc", 5}, {false, 5},      {true, 1},
      {-7, 1},         {1, 1}, {150, 150}, {250, 200}, {10000000, 200}, {2.9, 2}};
  for (const auto& [value, expected] : cases)
    EXPECT_EQ(py_int_or_none(value), expected) << py_repr(value);
}

}  // namespace
}  // namespace velmor::activities
