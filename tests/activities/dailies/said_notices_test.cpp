/*
 * Checks said_notice_record, which tells whether an account has already been given a notice on a
 * game day and notes it if not. Its memory is notices_said.json in the data folder, holding one
 * day and a list of keys per account, and the tests read and damage that file directly.
 */
#include <gmock/gmock.h>

#include "activities/dailies/said_notices.h"
#include "core/json/json.h"
#include "support/support.h"

namespace velmor::activities {
namespace {

TEST(SaidNotices, OnceAnAccountAndGameDayAcrossRestarts) {
  TempFolder data;
  EXPECT_FALSE(said_notice_record(data.path(), 7, "2026-12-21", "dr-no-vet"));
  EXPECT_EQ(json_loads_value(data.read("notices_said.json")),
            R"({"7": {"day": "2026-12-21", "keys": ["dr-no-vet"]}})"_json);
  EXPECT_TRUE(said_notice_record(data.path(), 7, "2026-12-21", "dr-no-vet"));
  EXPECT_FALSE(said_notice_record(data.path(), 8, "2026-12-21", "parfait-dry"));

  // The next game day starts the account afresh and drops the other accounts' old entries.
  EXPECT_FALSE(said_notice_record(data.path(), 7, "2026-12-22", "dr-no-vet"));
  EXPECT_EQ(json_loads_value(data.read("notices_said.json")),
            R"({"7": {"day": "2026-12-22", "keys": ["dr-no-vet"]}})"_json);
}

TEST(SaidNotices, MalformedEntriesNeverSilenceANotice) {
  TempFolder data;
  // The number under 7 is not repaired by the first call, so the same key counts as unsaid twice.
  // The text under 8 is read letter by letter, as the keys "a" and "b".
  data.write("notices_said.json", R"({"7": 5, "8": {"day": "2026-12-21", "keys": "ab"}})");
  EXPECT_FALSE(said_notice_record(data.path(), 7, "2026-12-21", "k"));
  EXPECT_FALSE(said_notice_record(data.path(), 7, "2026-12-21", "k"));
  EXPECT_TRUE(said_notice_record(data.path(), 8, "2026-12-21", "a"));
  EXPECT_FALSE(said_notice_record(data.path(), 8, "2026-12-21", "c"));
  EXPECT_EQ(json_loads_value(data.read("notices_said.json"))["8"]["keys"],
            R"(["a", "b", "c"])"_json);

  data.write("notices_said.json", "{broken");
  EXPECT_FALSE(said_notice_record(data.path(), 9, "2026-12-21", "k"));
  // key0 to key200 are 201 keys for 200 places, so the oldest go and key1 leads the list.
  for (int key = 0; key < 201; ++key) {
    said_notice_record(data.path(), 9, "2026-12-21", "key" + std::to_string(key));
  }
  const DynValue keys = json_loads_value(data.read("notices_said.json"))["9"]["keys"];
  EXPECT_EQ(keys.size(), 200u);
  EXPECT_EQ(keys[0], DynValue("key1"));
}

}  // namespace
}  // namespace velmor::activities
