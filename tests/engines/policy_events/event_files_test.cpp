/*
 * Runs the readers of event JSON against files written to a temporary folder. Event groups from
 * several files are merged into one map keyed by card, where a bad or missing file leaves the map
 * as it was, while the strict reader throws a failure that names the path. The remaining tests
 * feed in names or parsed values directly and check which ids are taken from them.
 */
#include "engines/policy_tables/events/event_files.h"

#include <gtest/gtest.h>

#include "core/json/json.h"
#include "core/value/value.h"
#include "engines/policy_tables/data_file.h"
#include "engines/policy_tables/table_failure.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

// Keys come out in member order, so one comparison checks both which keys exist and where they
// stand. An empty key shows up as a lone semicolon, as at the end of "one;two;;".
std::string keys_of(const DynValue& object) {
  std::string keys;
  for (const DynEntry& member : object.members()) keys += member.key + ";";
  return keys;
}

TEST(EventGroupsMerge, LaterFilesReplaceRecordsInTheirPlace) {
  const TempFolder folder;
  // Record lists are picked up from inside "sections" and from "events"; the text under "b", the
  // unknown member "other" and the top-level array "list" add nothing.
  const Path jp = folder.write("jp_events.json", R"({
    "30001": {"sections": {"a": [{"name": "One", "v": 1}], "b": "text"},
              "events": [{"name": "Two", "v": 2}], "other": [{"name": "Hidden"}]},
    "list": [1, 2]
  })");
  // "ONE!" has the same key as "One", so its record takes over the first place with v 10. The bare
  // 7 is skipped, the numeric name 5 gets no key of its own, and the nameless record ends up under
  // the empty key with v 12.
  const Path en = folder.write("events.json", R"({
    "40001": {},
    "30001": {"random_events": [{"name": "ONE!", "v": 10}, 7, {"name": 5, "v": 11},
                                {"v": 12}]}
  })");
  DynValue map;
  event_categories_merge(map, jp);
  event_categories_merge(map, en);
  EXPECT_EQ(keys_of(map), "30001;40001;");
  EXPECT_EQ(keys_of(map["30001"]), "one;two;;");
  EXPECT_EQ(map["30001"]["one"]["v"], 10);
  EXPECT_EQ(map["30001"][""]["v"], 12);
  EXPECT_TRUE(map["40001"].is_object());
}

TEST(EventGroupsMerge, AFileThatIsNotStrictJsonAddsNothing) {
  const TempFolder folder;
  const std::string good = R"({"1": {"events": [{"name": "A"}]}})";
  // The std::string wrappers are needed: the braced list must deduce a single element type, and
  // the other two items are already strings.
  for (const std::string& bytes :
       {"\xEF\xBB\xBF" + good, std::string(R"({"1": NaN})"), good + " x", std::string("[]")}) {
    DynValue map = DynObject{};
    event_categories_merge(map, folder.write("bad.json", bytes));
    EXPECT_EQ(map.size(), 0u) << bytes;
  }
  DynValue map = DynObject{};
  event_categories_merge(map, folder / "missing.json");
  EXPECT_EQ(map.size(), 0u);
}

TEST(FolderJsonRead, NamesThePathInItsFailures) {
  const TempFolder folder;
  // An empty result means that nothing was thrown, which is what the comparisons with "" below
  // rely on.
  const auto failure = [&](const char* relative) {
    try {
      folder_json_read(folder.path(), relative);
    } catch (const TableFailure& error) {
      return error.message();
    }
    return std::string();
  };
  EXPECT_TRUE(failure("data/none.json").starts_with(folder.path().string() + "/data/none.json: "));
  folder.write("data/cut.json", "[1, 2");
  EXPECT_TRUE(failure("data/cut.json").starts_with(folder.path().string() + "/data/cut.json: EOF"))
      << failure("data/cut.json");
  folder.write("data/bom.json", "\xEF\xBB\xBF[]");
  EXPECT_NE(failure("data/bom.json"), "") << "the strict reader refuses a byte-order mark";
  folder.write("data/nan.json", "[NaN]");
  EXPECT_NE(failure("data/nan.json"), "");
}

TEST(EventPageNames, SupportPagesAndTraineePagesAreToldApart) {
  // Twenty nines do not fit in 64 bits, so that name is passed over like those with letters, no
  // digits or different case.
  const std::vector<std::string> names{
      "support_30001.json", "support_x.json",
      "chara_1001.json",    "support_" + std::string(20, '9') + ".json",
      "support_007.json",   "support_.json",
      "support_1.JSON",     "chara_.json",
      "chara_1a.json",      "Chara_1.json",
      "chara_007.json"};
  // Support ids become numbers, so "007" turns into 7, while trainee ids stay text and keep their
  // zeros. Both lists follow the order of the names.
  EXPECT_EQ(support_page_ids(names), (std::vector<i64>{30001, 7}));
  EXPECT_EQ(chara_page_ids(names), (std::vector<std::string>{"1001", "007"}));
}

TEST(VozCardIds, ReadsTheFirstIntegerOfTrueCardIds) {
  // 0 and "" count as false and are skipped, as are the bare 5 and the object without a cardId.
  // true and "abc" pass that test but hold no integer, so they add the two zeros at the end.
  EXPECT_EQ(voz_card_ids(R"([{"cardId": 100101}, {"cardId": 0}, {"cardId": ""}, 5,
                             {"cardId": "id 100201"}, {"other": 1}, {"cardId": 100301.0},
                             {"cardId": true}, {"cardId": "abc"}])"_json),
            (std::vector<i64>{100101, 100201, 100301, 0, 0}));
}

TEST(DefaultEventValue, IsOneChoiceWithoutEffects) {
  EXPECT_EQ(json_dumps(default_event_value(), kJsonSpaced),
            R"({"choices": [{"name": "Continue", "effects": []}]})");
}

}  // namespace
}  // namespace velmor::engines
