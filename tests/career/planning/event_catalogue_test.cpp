/*
 * Covers the event catalogue from its text helpers up to a full merge. The helpers build event
 * keys, decide which sources own a story, name game events and describe what a choice gives. The
 * merge tests write small data files and dumps of events met in careers, then build a catalogue
 * that ties those stories to shipped events or adds new records. Loosely typed JSON is a recurring
 * theme, since many cases fix what happens with texts in place of lists and numbers in place of
 * texts.
 */
#include "career/planning/event_catalogue.h"

#include "core/files/files.h"
#include "core/json/json.h"
#include "data/files/file_names.h"
#include "support/support.h"

namespace velmor::career {
namespace {

void write_json(const Path& path, const DynValue& value) {
  write_file_atomic(path, json_dumps(value));
}

EventTables small_tables() {
  EventTables tables;
  // The four columns are owners: one outfit, a character in all outfits, one support card, and a
  // character through every support card. Zero means no owner in that column.
  tables.stories = {{"501", {0, 1001, 0, 0}},
                    {"502", {100101, 0, 0, 0}},
                    {"503", {0, 0, 0, 1001}},
                    {"504", {0, 0, 30001, 0}}};
  tables.supports = {{30001, {.chara_id = 1001, .label = "[Tea]"}}, {30002, {.chara_id = 1002}}};
  tables.character_names = R"({"1001": "Rose"})"_json;
  tables.cards = R"({"100101": "[Summer]"})"_json;
  tables.skills = R"({"200": "Fast Start"})"_json;
  tables.conditions = R"({"7": "Charming"})"_json;
  return tables;
}

TEST(EventCatalogueText, EventKeysAndSourcesFollowTheStoredForms) {
  // A key is the name and the first source, with "?" when there is none. As in Python, a text is a
  // sequence, so "xyz" gives "x", and a null name reads "None", while a missing name is empty.
  EXPECT_EQ(event_key(R"({"name": "Hello", "sources": ["voz:100101"]})"_json), "Hello|voz:100101");
  EXPECT_EQ(event_key(R"({"name": "Hello", "sources": []})"_json), "Hello|?");
  EXPECT_EQ(event_key(R"({"sources": "xyz"})"_json), "|x");
  EXPECT_EQ(event_key(R"({"name": null})"_json), "None|?");
  EXPECT_THROW(event_key(R"({"sources": 5})"_json), Error);
  EXPECT_THROW(event_key(R"([1])"_json), Error);

  // A suffix after a dash is cut off, which leaves "voz:-5" without an id, and a leading plus is
  // accepted. An empty kind is kept, but an id that is empty, not numeric or too large for 64 bits
  // drops the source, as does an entry that is not text.
  const auto sources = event_sources(R"(["voz:100101-2", "support:+30001", ":7", "voz:", "voz:-5",
      "voz:12a", 42, "voz:123456789012345678901"])"_json);
  ASSERT_EQ(sources.size(), 3);
  EXPECT_EQ(sources[0].kind, "voz");
  EXPECT_EQ(sources[1].id, 30001);
  EXPECT_EQ(sources[2].kind, "");
}

TEST(EventCatalogueText, AStoryBelongsToTheSourcesThatOwnIt) {
  const EventTables tables = small_tables();
  const std::vector<std::string> all{"501", "502", "503", "504", "999"};
  const auto owned = [&](const char* sources) {
    return story_owned_by_sources(all, event_sources(json_loads_value(sources)), tables);
  };
  using testing::ElementsAre;
  // Outfit 100101 belongs to character 1001, so it owns both its own story 502 and the all-outfits
  // story 501, but not the support stories 503 and 504.
  EXPECT_THAT(owned(R"(["voz:100101"])"), ElementsAre("501", "502"));
  EXPECT_THAT(owned(R"(["voz:100201"])"), ElementsAre());
  EXPECT_THAT(owned(R"(["support:30001"])"), ElementsAre("503", "504"));
  EXPECT_THAT(owned(R"(["support:30002"])"), ElementsAre());
  // Id 0 must not match the zeros that fill the unused columns.
  EXPECT_THAT(owned(R"(["other:0"])"), ElementsAre());
}

TEST(EventCatalogueText, LearnedStoriesJoinTheLastRecordOfTheirKey) {
  DynArray records = R"([{"name": "Hello", "story_ids": ["101"]}, {"name": "Hello",
      "story_ids": ["101"]}])"_json.items();
  // Ids are compared as text, so 101 and "101" are one id and only "102" is new. The first record
  // with the same key is left alone, and a key without a record adds nothing.
  merge_story_ids(records, R"({"Hello|?": [101, "101", 102], "Other|?": [1]})"_json);
  EXPECT_EQ(records[0]["story_ids"], R"(["101"])"_json);
  EXPECT_EQ(records[1]["story_ids"], R"(["101", "102"])"_json);
  // A text in place of the list is read character by character, giving "3" and "4".
  merge_story_ids(records, R"({"Hello|?": "34"})"_json);
  EXPECT_EQ(records[1]["story_ids"], R"(["101", "102", "3", "4"])"_json);

  DynArray text_ids = R"([{"name": "A", "story_ids": "abc"}])"_json.items();
  // Here story_ids is itself a text: "a" and "b" are already found inside "abc", so nothing has to
  // be added. "d" would need an append, which a text cannot take.
  EXPECT_NO_THROW(merge_story_ids(text_ids, R"({"A|?": ["a", "b"]})"_json));
  EXPECT_THROW(merge_story_ids(text_ids, R"({"A|?": ["d"]})"_json), Error);
  EXPECT_THROW(merge_story_ids(text_ids, R"([1])"_json), Error);
  EXPECT_NO_THROW(merge_story_ids(text_ids, R"({})"_json));
}

TEST(EventCatalogueText, GameEventsAreNamedAndOwnedFromTheTables) {
  EventTables tables = small_tables();
  // The first name holds a written-out backslash and n as well as a real line break; each becomes
  // one space. The empty name makes story 503 use the fallback.
  tables.story_names = {{"502", "Big\\nDay\n"}, {"503", ""}};
  const DynValue entry = story_event_entry("502", "Event", DynArray{1}, tables);
  EXPECT_EQ(entry, R"({"name": "Big Day ", "owner": "[Summer] Rose", "sources": [],
      "options": [1], "story_ids": ["502"], "from_game": true})"_json);
  const auto owner = [&](const char* story) {
    return story_event_entry(story, "Event", {}, tables)["owner"].text();
  };
  EXPECT_EQ(owner("501"), "Rose (all outfits)");
  EXPECT_EQ(owner("503"), "Rose (support, every card)");
  EXPECT_EQ(owner("504"), "[Tea] Rose (support)");
  EXPECT_EQ(owner("999"), "Scenario event");
  EXPECT_EQ(story_event_entry("503", "Fallback", {}, tables)["name"], "Fallback");
}

TEST(EventCatalogueText, EffectTextsSayWhatAChoiceGives) {
  const EventTables tables = small_tables();
  const auto effect = [&](const char* rows) {
    // Doubled braces are literal braces for fmt, so the rows end up as the value of
    // gain_param_array.
    return event_effect_text(json_loads_value(fmt::format(R"({{"gain_param_array": {}}})", rows)),
                             tables);
  };
  // The repeated first row gives only one line, and a negative value keeps its own sign without an
  // extra plus.
  EXPECT_EQ(effect(R"([{"display_id": 1, "effect_value_0": 1, "effect_value_1": 10},
      {"display_id": 1, "effect_value_0": 1, "effect_value_1": 10},
      {"display_id": 2, "effect_value_0": 5, "effect_value_1": -10}])"),
            "Speed +10\nWit -10");
  // A missing amount reads as +0, an id without a stored name is shown as its number, and a
  // support card's bond is credited to its character.
  EXPECT_EQ(effect(R"([{"display_id": 4, "effect_value_0": 1001}, {"display_id": 6,
      "effect_value_0": 200, "effect_value_1": 3}, {"display_id": 9, "effect_value_0": 8},
      {"display_id": 35, "effect_value_0": 30001, "effect_value_1": -5}])"),
            "Rose bond +0\nFast Start hint +3\nGet condition 8 status\nRose bond -5");
  // An unknown stat, a fractional id, an unknown display_id and a row that is not an object are
  // each skipped without an error.
  EXPECT_EQ(effect(R"([{"display_id": 1, "effect_value_0": 7}, {"display_id": 1,
      "effect_value_0": 1.0}, {"display_id": 99}, 5])"),
            "");
  EXPECT_EQ(event_effect_text(R"({})"_json, tables), "");
}

TEST(EventCatalogueText, NameKeysKeepOnlyLettersAndDigits) {
  // Only ASCII letters and digits survive, so accented letters disappear instead of being
  // simplified. Words in ordinary brackets stay part of the key.
  EXPECT_EQ(event_name_key("  (\u276F\u276F) Hello, World 2!"), "helloworld2");
  EXPECT_EQ(event_name_key("(\u276F\u276F)"), "");
  EXPECT_EQ(event_name_key("(\u276Fopen"), "open");
  EXPECT_EQ(event_name_key("\u00DCn\u00EFcode Name"), "ncodename");
  EXPECT_EQ(event_name_key("(Normal) Event"), "normalevent");
  EXPECT_EQ(option_labels(2), (std::vector<std::string>{"Top Option", "Bottom Option"}));
  EXPECT_EQ(option_labels(4).back(), "Option 4");
  EXPECT_TRUE(option_labels(0).empty());
}

class CatalogueMerge : public ::testing::Test {
 protected:
  CatalogueMerge() {
    const Path data = data::data_folder(base);
    // The story "bad" has three columns instead of four and must not stop the other stories from
    // loading.
    write_json(data / data::file::kEventTables, R"({"stories": {"850001001": [0, 0, 50001, 0],
        "600": [0, 0, 50001, 0], "601": [0, 1001, 0, 0], "602": [0, 1001, 0, 0],
        "700": [0, 0, 0, 0], "bad": [1, 2, 3]},
        "supports": {"50001": [1001, "[Tea]"]}})"_json);
    write_json(data / data::file::kEventNames, R"({"600": "Tea Time", "601": "Walk"})"_json);
    write_json(data / data::file::kCharaNames, R"({"1001": "Rose"})"_json);
    write_json(data / data::file::kEventOptionTexts,
               R"({"events": {"700": ["A", "B"], "701": ["A", "B"], "601": ["A"]}})"_json);
  }

  void dump(const char* name, const DynValue& value) { write_json(unmapped / name, value); }

  CapturedLog log;
  TempFolder folder;
  Path base = folder / "base";
  Path runtime = folder / "runtime";
  // Declared after base because members are initialised in this order.
  Path unmapped = base / "unmapped_events";
};

TEST_F(CatalogueMerge, StoriesMetInCareersAreLearnedForTheOneEventThatFits) {
  const DynValue shipped = R"([
      {"name": "Tea Time", "sources": ["support:50001-2"], "options": [{"label": "a"}, {"label": "b"}]},
      {"name": "Walk", "sources": ["voz:100101"], "options": [{}, {}]},
      {"name": "Walk", "sources": ["voz:100102"], "options": [{}, {}]}])"_json;
  // The dumps and the seen file must be written before merge_once, which does its work a single
  // time for each catalogue. Story 850001001 has no stored name; its support card 50001 and its
  // two choices are what point to Tea Time.
  dump("1.json", R"({"story_id": "850001001", "choice_count": 2})"_json);
  dump("2.json", R"({"story_id": "400100", "choice_count": 2})"_json);
  // Both choices carry select_index 1, so this story offers no real choice and gets no record.
  dump("3.json",
       R"({"story_id": 900, "choices": [{"select_index": 1}, {"select_index": 1}]})"_json);
  dump("4.json", R"({"story_id": 901, "event_name": "Rain", "choices": [{"reward_data":
      {"gain_param_array": [{"display_id": 13, "effect_value_0": 5}]}}, {}]})"_json);
  // Only 905 is usable here: "90x" is not a story number and 2.0 is not a whole-number count.
  write_json(runtime / data::file::kEventsSeen,
             R"({"905": {"num_choices": 3, "count": "3", "picked": 2}, "90x": {"num_choices": 3},
                 "906": {"num_choices": 2.0}})"_json);

  EventCatalogue catalogue(shipped, {base, runtime});
  const auto summary = catalogue.merge_once();
  ASSERT_TRUE(summary);
  // The one story added is 850001001. Of those without a match, 901 and 905 become records of
  // their own, after the record built from the option texts of story 700.
  EXPECT_EQ(*summary, R"({"added": 1, "ambiguous": 0, "unmatched": 3,
      "display_only_remaining": 0})"_json);
  EXPECT_FALSE(catalogue.merge_once());

  const DynArray records = catalogue.records();
  EXPECT_EQ(records[0]["story_ids"], R"(["850001001"])"_json);
  // No dump mentions 601; the name table calls it Walk and its owner is character 1001, whose
  // outfit 100102 is this record's source.
  EXPECT_EQ(records[2]["story_ids"], R"(["601"])"_json);
  ASSERT_EQ(records.size(), 6);
  EXPECT_EQ(records[3]["story_ids"], R"(["700"])"_json);
  EXPECT_EQ(records[3]["from_game"], false);
  EXPECT_EQ(records[4]["name"], "Rain");
  EXPECT_EQ(records[4]["options"][0], R"({"label": "Top Option", "effect": "All stats +5"})"_json);
  EXPECT_EQ(records[5]["options"].size(), 3);

  // What was learned is applied again at the next start.
  EventCatalogue again(shipped, {base, runtime});
  EXPECT_EQ(again.records()[0]["story_ids"], R"(["850001001"])"_json);

  // Learned choices are found by story id or by "event:" and the name key, here "rain". Counts
  // from the seen file may be texts: "3" reads as 3, while "x" is an error.
  const DynArray rows = event_config_rows(records, R"({"850001001": {"confidence": 0.8},
      "event:rain": {}})"_json.members(),
                                          R"({"905": {"count": "3", "picked": 2}})"_json);
  EXPECT_EQ(rows[5]["observations"], 3);
  EXPECT_EQ(rows[5]["last_source"], DynValue());
  EXPECT_FALSE(rows[4].contains("source"));
  EXPECT_THROW(event_config_rows(records, {}, R"({"905": {"count": "x"}})"_json), Error);
}

}  // namespace
}  // namespace velmor::career
