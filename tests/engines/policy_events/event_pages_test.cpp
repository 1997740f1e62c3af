/*
 * Tests the lookups that join event pages, the merged event files and the story titles of the
 * database. A test fills an EventWorld, opens its context and then queries it. The context
 * remembers pages and title blocks once they are asked for, so the order of file writes and
 * queries decides what a lookup sees.
 */
#include "engines/policy_tables/events/event_pages.h"

#include <gtest/gtest.h>

#include "core/value/value.h"
#include "engines/policy_tables/table_failure.h"
#include "event_world.h"

namespace velmor::engines {
namespace {

// Turns a thrown TableFailure into its message and a normal return into "". Exceptions of other
// types pass through and fail the test.
std::string failure_of(const std::function<void()>& work) {
  try {
    work();
  } catch (const TableFailure& failure) {
    return failure.message();
  }
  return "";
}

TEST(EventPageLoad, ReadsTheEventsObjectOnceAndRecordsAMissingPage) {
  EventWorld world({});
  world.events_file("event_pages/support_30001.json", R"({"events": {"a": {"name": "A"}}})");
  EventsBuildContext& context = world.open();
  // The result leads to the "events" object itself, not to the whole file around it.
  const auto page = event_page_load(context, "support", 30001);
  ASSERT_TRUE(page);
  EXPECT_EQ((**page)["a"]["name"], "A");
  // The miss is remembered as well: the file written next for the same card changes nothing.
  EXPECT_FALSE(event_page_load(context, "support", 40001));
  world.events_file("event_pages/support_40001.json", R"({"events": {"b": {}}})");
  EXPECT_FALSE(event_page_load(context, "support", 40001)) << "answered from the cache";
  // This page is written after the context was opened and is still found, because a page is read
  // when it is first asked for. The id goes into the file name with its minus sign.
  world.events_file("event_pages/chara_-5.json", R"({"events": {"c": {}}})");
  EXPECT_TRUE(event_page_load(context, "chara", -5));
}

TEST(EventPageLoad, AFalseEventsMemberIsNoPageAndAnyOtherKindIsRefused) {
  const std::string page_path = "/data/events/event_pages/support_30001.json";
  // An "events" value that counts as false, or none at all, means no page. A value that counts as
  // true must be an object, and so must the file's top level; otherwise the call throws with the
  // path in front.
  const struct {
    std::string json;
    std::string failure;  // after the path; empty for no page
  } cases[] = {
      {R"({"events": {}})", ""},
      {R"({"events": []})", ""},
      {R"({"events": 0})", ""},
      {R"({"events": ""})", ""},
      {R"({"events": null})", ""},
      {R"({"other": 1})", ""},
      {R"({"events": [1]})", ": events is not a dict"},
      {R"({"events": true})", ": events is not a dict"},
      {R"({"events": "x"})", ": events is not a dict"},
      {R"([1])", ": not a dict"},
      {"\xEF\xBB\xBF{}", ": "},
  };
  for (const auto& [json, failure] : cases) {
    // A fresh world for each case keeps a page remembered from one JSON text from answering for
    // the next, since they share the same card.
    EventWorld world({});
    world.events_file("event_pages/support_30001.json", json);
    EventsBuildContext& context = world.open();
    const std::string path = world.folder().path().string() + page_path;
    if (failure.empty()) {
      EXPECT_FALSE(event_page_load(context, "support", 30001)) << json;
      continue;
    }
    const std::string first = failure_of([&] { (void)event_page_load(context, "support", 30001); });
    EXPECT_TRUE(first.starts_with(path + failure)) << json << " gave " << first;
    EXPECT_EQ(failure_of([&] { (void)event_page_load(context, "support", 30001); }), first)
        << "a failure is not cached";
  }
}

TEST(EventTitleIndex, FindsTheFirstMatchingTitleOfTheBlockOrTheAliasedEnglishTitle) {
  // The block for base 830001000 ends before 830002000, and only category 181 counts. That leaves
  // 830001001 to 830001004, and the row with the NULL title is included in the block's size of 4.
  EventWorld world({.texts =
                        "(181, 830001001, 'Tycho''s Radiance'), (181, 830001002, 'Twice'), "
                        "(181, 830001003, 'twice'), (181, 830002000, 'Next block'), "
                        "(181, 830001004, NULL), (181, 0, 'Zero'), (180, 830001005, 'Other')"});
  EventsBuildContext& context = world.open();
  constexpr i64 kBase = 830001000;
  // This Japanese title is not among the texts; it is found through its English alias "Tycho's
  // Radiance".
  EXPECT_EQ(event_title_index(context, "\u30C6\u30A3\u30B3\u306E\u8F1D\u304D", kBase), 830001001);
  // Case and the trailing blank do not matter, so both 830001002 and 830001003 match, and the
  // lower index is returned.
  EXPECT_EQ(event_title_index(context, "TWICE ", kBase), 830001002);
  EXPECT_EQ(event_title_index(context, "Next block", kBase), std::nullopt);
  EXPECT_EQ(event_title_index(context, "Other", kBase), std::nullopt);
  EXPECT_EQ(event_title_index(context, "Zero", 0), std::nullopt) << "index 0 is none";
  EXPECT_EQ(event_title_index(context, "\u266A", 999), std::nullopt);
  EXPECT_FALSE(context.title_blocks.contains(999)) << "an empty title loads no block";
  EXPECT_EQ(event_title_block(context, kBase)->size(), 4u);
}

TEST(SupportEventMap, SetsThePageOverTheEventFilesEntry) {
  EventWorld world({});
  world.events_file(
      "events.json",
      R"({"30001": {"events": [{"name": "A", "v": 1}, {"name": "B"}, {"name": "C"}]}})");
  // "b" exists already and is replaced where it stands, while "d" is added at the end. The empty
  // key is stored as "__cache_3", matching the three entries the map holds at that point, so that
  // it cannot collide with another nameless record.
  world.events_file("event_pages/support_30001.json",
                    R"({"events": {"b": {"name": "B", "v": 2}, "": {"name": "E"}, "d": {}}})");
  EventsBuildContext& context = world.open();
  const DynValue map = support_event_map(context, 30001);
  std::string keys;
  for (const DynEntry& member : map.members()) keys += member.key + ";";
  EXPECT_EQ(keys, "a;b;c;__cache_3;d;");
  EXPECT_EQ(map["b"]["v"], 2);
  // A card found in neither source gives an empty map, not a failure.
  EXPECT_EQ(support_event_map(context, 40001).size(), 0u);
}

TEST(TraineeEventLookup, ThePageThenTheCardsEntryThenTheFirstCardOfTheCharacter) {
  EventWorld world({});
  // The story 501001005 carries character 1001 after its leading 50. Without a card, "Shared" is
  // looked for among the ids that begin with 1001: 100101 lacks it, and 10011 comes before 100102
  // in the file.
  world.events_file("character_event_data.json", R"({
    "100101": {"events": [{"name": "Mine", "from": "map"}, {"name": "False one", "section": 0}]},
    "10011": {"events": [{"name": "Shared", "from": "10011"}]},
    "100102": {"events": [{"name": "Shared", "from": "100102"}]}
  })");
  world.events_file("event_pages/chara_100101.json",
                    R"({"events": {"mine": {"name": "Mine", "from": "page"}, "paged": false}})");
  EventsBuildContext& context = world.open();
  constexpr i64 kStory = 501001005;
  EXPECT_EQ((*trainee_event_lookup(context, kStory, "Mine", 100101))["from"], "page");
  // An entry whose value is false still counts as found and is returned as it is, so callers must
  // tell it apart from no entry.
  EXPECT_EQ(*trainee_event_lookup(context, kStory, "Paged", 100101), false);
  EXPECT_EQ((*trainee_event_lookup(context, kStory, "Shared", 0))["from"], "10011");
  // A name of punctuation alone has an empty key, and such a key finds nothing here.
  EXPECT_EQ(trainee_event_lookup(context, kStory, "!!", 100101), std::nullopt);
  EXPECT_EQ(trainee_event_lookup(context, 502001005, "Shared", 0), std::nullopt);
  // The names are normalised keys from both the card's entry and its page; the page's "paged" is
  // listed even though its value is false.
  const auto names = trainee_event_names(context, 100101);
  EXPECT_EQ(names, (std::unordered_set<std::string>{"mine", "falseone", "paged"}));
}

TEST(SecretEventsByIndex, MatchesSecretRecordsToTheirTitlesInStoryOrder) {
  EventWorld world({.texts = "(181, 501001009, 'Late secret'), (181, 501001002, 'Early secret'), "
                             "(181, 501001003, '...'), (181, 501001004, NULL)"});
  // The section must be the exact text "secret"; a number does not qualify. The third record has
  // no name, so its key is empty.
  world.events_file("character_event_data.json", R"({"100101": {"events": [
    {"name": "Late secret", "section": "secret", "choices": [{"name": "x"}]},
    {"name": "Early secret", "section": "secret", "choices": [{"name": "y"}]},
    {"section": "secret", "choices": [{"name": "nameless"}]},
    {"name": "Late secret 2", "section": "Secret", "choices": [{"name": "cased"}]},
    {"name": "Numbered", "section": 1, "choices": [{"name": "number"}]}
  ]}})");
  // For story 501001002 the page's record follows the one from the event file, giving y and then
  // z. The record with no choices is left out, so 501001009 appears once.
  world.events_file("event_pages/chara_100101.json", R"({"events": {
    "extra": {"name": "Early Secret!", "section": "secret", "choices": [{"name": "z"}]},
    "empty": {"name": "Late secret", "section": "secret", "choices": []}
  }})");
  EventsBuildContext& context = world.open();
  const auto secrets = secret_events_by_index(context, 100101);
  std::string found;
  // Stories are expected in ascending order, although the database rows above start with
  // 501001009. One story may appear more than once.
  for (const auto& [story, record] : secrets) {
    found += std::to_string(story) + ":" + py_str(record["choices"][0]["name"]) + " ";
  }
  EXPECT_EQ(found, "501001002:y 501001002:z 501001003:nameless 501001009:x ")
      << "the empty key matches the title '...'";
}

TEST(EffectsCharIds, WalksTheTrueCharIdsOfEveryChoice) {
  // The id 0 counts as false and is skipped, as are effects that are no list, a choice that is a
  // bare 3 and an effect that is a bare 5.
  const DynValue choices =
      R"([{"effects": [{"char_id": 0}, {"char_id": 1070}]}, {"effects": "x"}, 3,
          {"effects": [{"char_id": "1071"}, 5]}])"_json;
  const auto ids = effects_char_ids(choices);
  ASSERT_EQ(ids.size(), 2u);
  // The ids keep their JSON kind: one is the number 1070, the other the string "1071".
  EXPECT_EQ(*ids[0], 1070);
  EXPECT_EQ(*ids[1], "1071");
}

TEST(EffectConditionId, ReadsTheFirstIntegerOfTheConditionsText) {
  EXPECT_EQ(effect_condition_id(R"({"condition_id": "12"})"_json), 12);
  EXPECT_EQ(effect_condition_id(R"({"condition_id": 12})"_json), 12);
  // true and null contain no digits when read as text, so they give 0, the same result as a value
  // that is no object.
  EXPECT_EQ(effect_condition_id(R"({"condition_id": true})"_json), 0);
  EXPECT_EQ(effect_condition_id(R"({"condition_id": null})"_json), 0);
  EXPECT_EQ(effect_condition_id(R"([1])"_json), 0);
  // The type is compared with its case, so "Condition" is ignored, and a condition id of 0 is
  // dropped. What remains are the effects with 7 and "9", in document order.
  const DynValue events = R"([{"effects": [{"type": "condition", "condition_id": 0},
      {"type": "condition", "condition_id": 7}, {"type": "Condition", "condition_id": 8}]},
      {"effects": {}}, {"effects": [{"type": "condition", "condition_id": "9"}]}])"_json;
  const auto effects = condition_effects(events);
  ASSERT_EQ(effects.size(), 2u);
  EXPECT_EQ(effect_condition_id(*effects[1]), 9);
}

}  // namespace
}  // namespace velmor::engines
