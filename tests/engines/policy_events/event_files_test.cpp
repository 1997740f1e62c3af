#include "engines/policy_tables/events/event_files.h"

#include <gtest/gtest.h>

#include "core/json/json.h"
#include "core/value/value.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

std::string keys_of(const DynValue& object) {
  std::string keys;
  for (const DynEntry& member : object.members()) keys += member.key + ";";
  return keys;
}

TEST(EventGroupsMerge, LaterFilesReplaceRecordsInTheirPlace) {
  const TempFolder folder;
  const Path jp = folder.write("jp_events.json", R"({
    "30001": {"sections": {"a": [{"name": "One", "v": 1}], "b": "text"},
              "events": [{"name": "Two", "v": 2}], "other": [{"name": "Hidden"}]},
    "list": [1, 2]
  })");
  const Path en = folder.write("events.json", R"({
    "40001": {},
    "30001": {"random_events": [{"name": "ONE!", "v": 10}, 7, {"name": 5, "v": 11},
                                {"v": 12}]}
  })");
  DynValue map;
  event_groups_merge(map, jp);
  event_groups_merge(map, en);
  EXPECT_EQ(keys_of(map), "30001;40001;");
  EXPECT_EQ(keys_of(map["30001"]), "one;two;;");
  EXPECT_EQ(map["30001"]["one"]["v"], 10);
  EXPECT_EQ(map["30001"][""]["v"], 12);
  EXPECT_TRUE(map["40001"].is_object());
}

TEST(EventGroupsMerge, AFileThatIsNotStrictJsonAddsNothing) {
  const TempFolder folder;
  const std::string good = R"({"1": {"events": [{"name": "A"}]}})";
  for (const std::string& bytes :
       {"\xEF\xBB\xBF" + good, std::string(R"({"1": NaN})"), good + " x", std::string("[]")}) {
    DynValue map = DynObject{};
    event_groups_merge(map, folder.write("bad.json", bytes));
    EXPECT_EQ(map.size(), 0u) << bytes;
  }
  DynValue map = DynObject{};
  event_groups_merge(map, folder / "missing.json");
  EXPECT_EQ(map.size(), 0u);
}

TEST(FolderJsonRead, NamesThePathInItsFailures) {
  const TempFolder folder;
  const std::string missing = folder.path().string() + "/data/none.json: ";
  EXPECT_TRUE(folder_json_read(folder.path(), "data/none.json").error().starts_with(missing));
  folder.write("data/cut.json", "[1, 2");
  const auto cut = folder_json_read(folder.path(), "data/cut.json");
  ASSERT_FALSE(cut);
  EXPECT_TRUE(cut.error().starts_with(folder.path().string() + "/data/cut.json: EOF"))
      << cut.error();
}

TEST(EventPageNames, SupportPagesAndTraineePagesAreToldApart) {
  const std::vector<std::string> names{
      "support_30001.json", "support_x.json",
      "chara_1001.json",    "support_" + std::string(20, '9') + ".json",
      "support_007.json",   "support_.json",
      "support_1.JSON",     "chara_.json",
      "chara_1a.json",      "Chara_1.json",
      "chara_007.json"};
  EXPECT_EQ(support_page_ids(names), (std::vector<i64>{30001, 7}));
  EXPECT_EQ(chara_page_ids(names), (std::vector<std::string>{"1001", "007"}));
}

TEST(VozCardIds, ReadsTheFirstIntegerOfTrueCardIds) {
  EXPECT_EQ(voz_card_ids(R"([{"cardId": 100101}, {"cardId": 0}, {"cardId": ""}, 5,
                             {"cardId": "id 100201"}, {"other": 1}, {"cardId": 100301.0},
                             {"cardId": true}, {"cardId": "abc"}])"_json),
            (std::vector<i64>{100101, 100201, 100301, 0, 0}));
}

TEST(TrainingCardsRead, KeysCardsByTheirIdAndKeepsTheLastOfEqualIds) {
  const TempFolder folder;
  folder.write("data/training_ref/cards.json", R"([
    {"id": 12.9, "n": "a"}, {"id": " 7 ", "n": "b"}, {"id": -3.5, "n": "c"}, {"id": "x", "n": "d"},
    {"id": 7, "n": "e"}, 5, {"n": "f"}
  ])");
  const auto cards = training_cards_read(folder.path());
  ASSERT_TRUE(cards) << cards.error();
  std::string order;
  for (const auto& [id, card] : *cards)
    order += std::to_string(id) + "=" + py_str_or(card["n"], "-") + " ";
  EXPECT_EQ(order, "-3=c 0=f 7=e 12=a ");
}

TEST(TrainingCardsRead, RefusesAnythingButAList) {
  const TempFolder folder;
  folder.write("data/training_ref/cards.json", R"({"id": 1})");
  EXPECT_EQ(training_cards_read(folder.path()).error(), "cards.json: not a list");
  const TempFolder empty;
  EXPECT_TRUE(training_cards_read(empty.path())
                  .error()
                  .starts_with(empty.path().string() + "/data/training_ref/cards.json: "));
}

TEST(DefaultEventValue, IsOneChoiceWithoutEffects) {
  EXPECT_EQ(json_dumps(default_event_value(), kJsonSpaced),
            R"({"choices": [{"name": "Continue", "effects": []}]})");
}

}  // namespace
}  // namespace velmor::engines
