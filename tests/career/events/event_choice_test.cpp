/*
 * Runs the choice of an event option from the data files to the number that is sent. The fixture
 * keeps one open event with three options, and pick() lets the competing sources answer it while
 * noting the event in the runtime folder. overridden() starts later, from an answer and its
 * source, and applies the rules that may still replace it. Both read the event, rows and state
 * through the same OpenEvent, so a test changes those members and simply asks again. Files written
 * through write() reach the book by a refresh.
 */
#include "career/decision/learned_player.h"
#include "career/decision/strategy_context.h"
#include "career/events/choice_overrides.h"
#include "career/events/known_rewards.h"
#include "core/json/json.h"
#include "data/files/file_names.h"
#include "support/support.h"

namespace velmor::career {
namespace {

using namespace data::file;

class EventChoices : public testing::Test {
 protected:
  // The refresh belongs to the write: the tests expect the very next pick to follow the new text.
  void write(Name file, std::string_view text) {
    folder_.write(Path("data") / file, text);
    book_.refresh();
  }

  // Adds one preview row with a single gain; calls add up, also for the same option. The last
  // value is a DynValue so that a test can pass text such as "-3" or "Infinity".
  void reward(i64 option, i64 kind, i64 first, const DynValue& second) {
    const DynObject gain{
        {"display_id", kind}, {"effect_value_0", first}, {"effect_value_1", second}};
    rows_.push_back(DynObject{{"select_index", option}, {"gain_param_array", DynArray{gain}}});
  }

  EventPickResult pick() { return event_choice_pick(book_, recorder_, open_, preset_); }
  std::string verdict() {
    const EventPickResult result = pick();
    return fmt::format("{} {}", pick_source_name(result.source), result.answer);
  }
  i64 overridden(i64 answer, PickSource source = PickSource::Scorer) {
    return choice_overrides_apply(strategy_, book_, open_, {.answer = answer, .source = source},
                                  {});
  }
  DynValue stored(const Path& file) const { return json_loads_value(folder_.read(file)); }

  // Member order matters here: the book and the recorder take the folder's path when they are
  // built, and open_ at the end is built on event_, rows_ and state_.
  TempFolder folder_;
  CapturedLog log_;
  EventBook book_{folder_.path(), R"([{"story_ids": [501007],
      "options": [{"effect": "Mood +1"}, {}, {"effect": "Get Charming"}]}])"_json};
  EventRecorder recorder_{folder_.path(), folder_ / "runtime"};
  StrategyContext strategy_;
  DynValue preset_;
  DynValue event_ = R"({"event_id": 9, "story_id": 501007, "chara_id": 1001, "event_contents_info":
      {"choice_array": [{"select_index": 1}, {"select_index": 2}, {"select_index": 3}]}})"_json;
  DynArray rows_;
  DynValue state_;
  OpenEvent open_{event_, rows_, state_};
};

TEST_F(EventChoices, EachSourceGoesBeforeThoseBelowIt) {
  EXPECT_EQ(verdict(), "table 1");
  reward(2, 1, 1, 10);
  EXPECT_EQ(verdict(), "scorer 2");
  // The wish for charming matches the text of option 3, "Get Charming", and beats the scorer's 2.
  preset_ = R"({"event_priority": {"enabled": true, "good": ["charming"]}})"_json;
  EXPECT_EQ(verdict(), "priority 3");
  // An outcome entry for the story lifts the table above the wishes, and since 1 is marked bad it
  // answers 2. The override_table switch below turns that order round again.
  write(kEventOutcomes, R"({"501007": {"outcomes": {"1": "bad"}}})");
  EXPECT_EQ(verdict(), "table 2");
  preset_.slot("event_priority").set("override_table", true);
  EXPECT_EQ(verdict(), "priority 3");
  // A pick below the range becomes the first option, so "-2" is sent as 1.
  write(kEventPicks, R"({"501007": "-2"})");
  EXPECT_EQ(verdict(), "override 1");

  // The count is 6 because each of the six verdicts above ran a pick and was recorded; another
  // verdict in this test changes it.
  EXPECT_EQ(stored("runtime/events_seen.json"), R"({"501007": {"event_name": "Unknown Event Name",
      "num_choices": 3, "picked": 1, "source": "override", "count": 6, "support_card_id": null}})"_json);
}

TEST_F(EventChoices, WishesBreakATieAmongGoodOptions) {
  write(kEventOutcomes, R"({"501007": {"outcomes": {"2": "good", "3": "good"}}})");
  EXPECT_EQ(verdict(), "table 2");
  // mood_up is the higher wish, but it belongs to option 1, which is not among the good ones. So
  // charming decides between 2 and 3, and the source remains the table.
  preset_ = R"({"event_priority": {"enabled": true, "good": ["mood_up", "charming"]}})"_json;
  EXPECT_EQ(verdict(), "table 3");
  EXPECT_EQ(pick().record["priority_tiebreak"], true);
}

TEST_F(EventChoices, TheOnlySisterStoryOfTheSameNameStandsIn) {
  // Of the two other stories called Tea, 503007 speaks of an option 4 that this event lacks, which
  // leaves 502007 to stand in. In the second half both fit, and although they agree on 3 neither
  // is used.
  write(kEventNames, R"({"501007": "Tea", "502007": "Tea", "503007": "Tea", "504007": "Cake"})");
  write(kEventOutcomes, R"({"502007": {"outcomes": {"3": "good"}},
      "503007": {"outcomes": {"4": "good"}}, "504007": {"outcomes": {"2": "good"}}})");
  EXPECT_EQ(verdict(), "table 3");
  write(kEventOutcomes,
        R"({"502007": {"outcomes": {"3": "good"}}, "503007": {"outcomes": {"3": "good"}}})");
  EXPECT_EQ(verdict(), "table 1");
}

TEST_F(EventChoices, KnownDetailsStandInForAMissingPreview) {
  write(kEventNames, R"({"501007": "Sweet  Treat!"})");
  write(kEventOutcomes, R"({"501007": {"details": {"1": {"speed": 0}}}, "event:sweet_treat":
      {"details": {"2": {"power": "12.5"}, "1": {"vital": -20, "gained_skill_hints": {"2001": "x"}}}}})");
  // The story's own details hold only a zero gain and yield nothing, so the entry under the
  // normalised name is used. Rows come out in option order; a loss of 20 vital becomes kind 2 with
  // a positive 20, and a hint level that is no number becomes 1.
  EXPECT_EQ(kb_reward_rows_build(book_, "501007"), R"([
      {"select_index": 1, "gain_param_array": [
        {"display_id": 2, "effect_value_0": 10, "effect_value_1": 20},
        {"display_id": 6, "effect_value_0": 2001, "effect_value_1": 1}]},
      {"select_index": 2, "gain_param_array": [
        {"display_id": 1, "effect_value_0": 3, "effect_value_1": 12.5}]}])"_json.items());
  EXPECT_EQ(verdict(), "scorer 2");

  write(kEventOutcomes, R"({"501007": {"details": {"2": {"lost_conditions": [3.5]}}}})");
  EXPECT_EQ(verdict(), "table 1");
  EXPECT_TRUE(log_.contains("details[2].lost_conditions holds a non-id"));
}

TEST_F(EventChoices, WhateverFailsTheFirstOptionIsSent) {
  reward(2, 1, 1, "Infinity");
  EXPECT_EQ(verdict(), "error 1");
  EXPECT_EQ(pick().record["error"], "effect_value_1 is not a number");
  // The bad row is still present, yet the motivation is now the reported error, so the state is
  // read before the rows.
  state_ = R"({"chara_info": {"motivation": true}})"_json;
  EXPECT_EQ(pick().record["error"], "chara_info motivation is not a number");
  // Without a usable list there is no first option to send, and the answer is 0.
  event_.slot("event_contents_info").set("choice_array", "abc");
  EXPECT_EQ(verdict(), "error 0");
}

TEST_F(EventChoices, AnUnmappedEventIsReportedOnceAndInsideItsFolder) {
  event_.set("story_id", "/../../x");
  const Path report = "unmapped_events/unmapped_chara_1001_story________x_choices_3.json";
  // An earlier report that is not an object does not count as reported, so the first pick replaces
  // it. The second pick leaves the file alone, which is why option 3 has no reward_data although
  // its row was added.
  folder_.write(report, "[]");
  reward(2, 1, 1, 10);
  pick();
  reward(3, 1, 1, 10);
  pick();
  const DynValue choices = stored(report)["choices"];
  EXPECT_EQ(choices[1]["reward_data"], rows_[0]);
  EXPECT_FALSE(choices[2].contains("reward_data"));
}

TEST_F(EventChoices, ADamagedFileKeepsTheTableButDropsThePicks) {
  write(kEventOutcomes, R"({"501007": {"outcomes": {"2": "good"}}})");
  write(kEventPicks, R"({"501007": 7})");
  EXPECT_EQ(verdict(), "override 3");
  // The unreadable outcomes leave the last good table in force, hence 2. The picks file parses but
  // is no object, so the earlier pick of 7, sent as 3, no longer applies.
  write(kEventOutcomes, "{\n,");
  write(kEventPicks, "[]");
  EXPECT_EQ(verdict(), "table 2");
  EXPECT_TRUE(log_.contains("at line 2 column 1); events unmapped"));
  EXPECT_TRUE(log_.contains("(the overrides file is not a JSON object); no Events-page picks"));
}

TEST_F(EventChoices, BondIsNeverLostAndThePalOutingAlwaysUnlocked) {
  reward(1, 5, 7, "-3");
  EXPECT_EQ(overridden(1), 2);
  EXPECT_EQ(overridden(1, PickSource::Override), 1);
  write(kEventOutcomes, R"({"501007": {"outcomes": {"2": "bad"}}})");
  EXPECT_EQ(overridden(1), 3);
  // Kind 11 unlocks the outing and outweighs the bond loss of option 1. Once option 2 unlocks it
  // as well, 2 is taken, even though the table calls it bad, because it costs no bond.
  reward(1, 11, 7, 0);
  EXPECT_EQ(overridden(3), 1);
  reward(2, 11, 7, 0);
  EXPECT_EQ(overridden(1), 2);
  EXPECT_TRUE(log_.contains("Event choice 2: unlocks the pal outing (rule: always; was 1)"));
}

TEST_F(EventChoices, TheMostAdvancedGoddessGivesTheBlessing) {
  strategy_.scenario_kind = ScenarioKind::GrandMasters;
  event_.set("event_id", 205023);
  state_ = R"({"data": {"venus_data_set": {}}})"_json;
  EXPECT_EQ(overridden(1), 3);
  EXPECT_EQ(overridden(1, PickSource::Priority), 1);

  state_ = R"({"venus_data_set": {"venus_chara_info_array": [{"chara_id": 9041, "venus_level": 3},
      {"chara_id": 9040, "venus_level": 3}, {"chara_id": 9042, "venus_level": 2}]}})"_json;
  event_.set("event_contents_info", R"({"choice_array": [{"gain_select_id_index": 3},
      {"gain_select_id_index": 5}, {"gain_select_id_index": 2}]})"_json);
  // The answer is the option's place in the list, not its gain_select_id_index: the chosen entry
  // holds 5 but stands second. Two goddesses share the top level 3, and the tie still gives a
  // single answer.
  EXPECT_EQ(overridden(3), 2);
  EXPECT_TRUE(log_.contains("Sun's Blessing (red) (hint): her knowledge level 3 is the highest"));
}

struct LastRowPlayer : LearnedPlayer {
  void career_begin() override {}
  std::optional<EnginePick> decide_turn(const DynValue&, std::span<const i64>) override {
    return {};
  }
  PurchasePick pick_purchase(const DynValue&) override { return {}; }
  std::optional<EnginePick> choose_event_option(const DynValue&, const DynValue& rows,
                                                std::optional<i64>) override {
    // Needs at least one row, since back() on an empty list is undefined.
    return EnginePick{py_int(rows.items().back()["select_index"]), "the last"};
  }
};

TEST_F(EventChoices, TheLearnedPlayerChoosesAmongOptionsThatAreNotBad) {
  strategy_.scenario_kind = ScenarioKind::GrandLive;
  strategy_.learned_player = std::make_shared<LastRowPlayer>();
  for (const i64 option : {1, 2, 3}) reward(option, 1, 1, 5);
  write(kEventOutcomes, R"({"501007": {"outcomes": {"3": "bad"}}})");
  // Option 3 is bad and is withheld from the player, so the last row it sees is 2; with every row
  // offered it would have answered 3.
  EXPECT_EQ(overridden(1, PickSource::Table), 2);
  EXPECT_TRUE(log_.contains("Event choice 2: the last (Velmor's table: 1)"));
  EXPECT_EQ(overridden(1, PickSource::Priority), 1);
}

}  // namespace
}  // namespace velmor::career
