/*
 * Covers the ways in which the gains of an event option are interpreted: as a score, as outcome
 * tags with chances, as a ranking by the player's wishes, and as readable lines. The tests share
 * row(), which builds a preview row from triples of kind, first value and second value. Tags read
 * from rows and texts are the form that priority_pick ranks, while scoring and the readable lines
 * work on the rows directly.
 */
#include "career/events/event_priority.h"
#include "career/events/event_scorer.h"
#include "career/events/reward_texts.h"
#include "support/support.h"

namespace velmor::career {
namespace {

using testing::ElementsAre;
using Gains = std::vector<std::array<i64, 3>>;

// select_index is a DynValue because previews may carry it as 1, 1.0 or "1", which must all mean
// the same option.
DynValue row(const DynValue& select_index, const Gains& gains) {
  DynArray params;
  for (const auto& [kind, first, second] : gains) {
    params.push_back(
        DynObject{{"display_id", kind}, {"effect_value_0", first}, {"effect_value_1", second}});
  }
  return DynObject{{"select_index", select_index}, {"gain_param_array", params}};
}

const DynArray kTwoOptions = {DynObject{{"select_index", 1}}, DynObject{{"select_index", 2}}};

TEST(EventScorer, ValuesEachKindOfGainByTheTraineesState) {
  const EventStateView trainee = event_state_view_build(
      R"({"data": {"chara_info": {"speed": 300, "stamina": 1200, "wiz": "600", "vital": 50,
          "max_vital": 100, "motivation": 5, "chara_effect_id_array": [3],
          "support_card_array": [{"support_card_id": 77}]},
          "live_data_set": {"live_performance_info": {"vocal": 50, "max_vocal": 200}}}})"_json,
      R"({"expect_attribute": [600, null], "scoring_v2": {"stat_priority": ["Wisdom", "speed"]}})"_json,
      R"({"chara_id": 77})"_json);
  // Expected values are written as a sum with one term per scoring gain. Speed is at 300 of a
  // wanted 600, so 20 points count half and the weight 0.9 makes 9. A loss weighs more than a
  // gain: 20 energy up gives 6, or 0.3 a point, while 5 down costs 3, or 0.6 a point. Mood is
  // already 5, so a raise is worth just 0.5 but a drop costs 12.
  const std::pair<Gains, double> cases[] = {
      {{{1, 1, 20}}, 0.9 * 20 * 0.5},
      {{{1, 5, 20}}, 10},
      {{{1, 2, 20}}, 0},
      {{{2, 4, 10}}, -7},
      {{{1, 10, 20}, {2, 10, 5}}, 6 - 3},
      {{{1, 20, 1}, {2, 20, 1}}, 0.5 - 12},
      {{{1, 30, 50}, {6, 9, 2}}, 20 + 8},
      {{{4, 1, 10}, {5, 1, 10}, {35, 1, 5}}, 3 + 5 - 1.5},
      {{{10, 3, 0}, {10, 4, 0}, {15, 0, 0}, {19, 0, 5}}, 30 + 1 + 30 + 35},
      {{{12, 0, 0}, {37, 1, 0}}, -30 - 40},
      {{{13, 0, 6}, {37, 4, 0}}, 30 - 10},
      {{{13, 7, 0}, {37, 4, 0}}, 35},
      {{{14, 2, 5}, {34, 2, 3}, {20, 4, 0}}, 10 - 3 - 2},
      {{{23, 3, 20}, {23, 6, 20}, {99, 1, 1}}, 7.5},
  };
  for (const auto& [gains, score] : cases) {
    EXPECT_DOUBLE_EQ(event_options_score(kTwoOptions, {row(1, gains)}, trainee)[0], score)
        << py_str(row(1, gains));
  }
  // Both "2" and 2.0 are matched to option 2, and option 1, which has no row, scores 0.
  EXPECT_THAT(event_options_score(kTwoOptions, {row("2", {{9, 0, 0}}), row(2.0, {})}, trainee),
              ElementsAre(0, 7.5));
}

TEST(OutcomeTags, AreReadFromTextsWithTheirChances) {
  // Names must match as whole words, so XPower gives no tag. A plain "(random)" means 0.5, a
  // stated chance is capped at 1, and one of 0% drops the tag. Under "Randomly either" a line
  // without its own chance gets 0.5. Where a tag occurs twice, as in the last case, its chance
  // stays at 1.
  const std::pair<const char*, OutcomeTags> cases[] = {
      {"speed +10\r\nXPower +5\nWit/Guts +5", {{"speed_up", 1}, {"guts_up", 1}}},
      {"Skill hint + (random)\nEnergy +10 (~30%)", {{"hint_up", 0.5}, {"energy_up", 0.3}}},
      {"Randomly either\nMood -1\nMood +1 (~150%)\nGet Slacker (~0%)",
       {{"mood_down", 0.5}, {"mood_up", 1}}},
      {"All stats +3 (random)\nAll stats +1", {{"all_stats_up", 1}, {"any_stat_up", 1}}},
  };
  for (const auto& [text, tags] : cases) EXPECT_EQ(outcome_tags_read(text), tags) << text;
}

TEST(OutcomeTags, RowsShareAnOptionsChanceAndTextsAddToIt) {
  // Option 1 has two rows, so each counts 0.5; both raise a stat, which brings any_stat_up to 1.
  // The text's 30% for speed does not add to the row's 0.5, but its certain guts gain lifts
  // guts_up to 1. In option 2 a negative loss of 15 turns into a gain, and a zero amount gives no
  // tag.
  const DynArray rows{row(1, {{1, 1, 10}, {2, 20, 1}}), row(1, {{1, 4, 5}, {37, 2, 0}}),
                      row(2, {{2, 30, -15}, {1, 2, 0}})};
  const std::vector<std::string> texts{"Speed +10 (~30%)\nGuts +5", "Get Charming"};
  EXPECT_THAT(event_gain_parse(kTwoOptions, rows, texts),
              ElementsAre(OutcomeTags{{"speed_up", 0.5},
                                      {"mood_down", 0.5},
                                      {"guts_up", 1},
                                      {"slacker", 0.5},
                                      {"any_stat_up", 1}},
                          OutcomeTags{{"skill_point_up", 1}, {"charming", 1}}));
}

TEST(EventPriority, TheWorstOutcomeOutweighsTheBest) {
  // Any truthy value enables the table, while entries that are repeated, of another type or in the
  // wrong case are dropped.
  const EventPriorityTable table = event_priority_read(R"({"enabled": "yes",
      "good": ["speed_up", "Speed_up", 5, "speed_up", "hint_up"], "bad": ["slacker"]})"_json);
  EXPECT_EQ(event_priority_json(table), R"({"enabled": true, "good": ["speed_up", "hint_up"],
      "bad": ["slacker"], "override_table": false})"_json);

  // Choice 0 has the top wish but also slacker, and scores -1. Choices 1 and 2 both score 0.333;
  // the earlier one wins and the tie is flagged.
  const std::vector<OutcomeTags> tags{
      {{"speed_up", 1}, {"slacker", 1}}, {{"hint_up", 1.0 / 3}}, {{"hint_up", 1.0 / 3}}, {}};
  const auto pick = [&](const std::vector<size_t>& among) {
    return priority_pick(table, tags, among);
  };
  EXPECT_EQ(priority_ranking_json(pick({0, 1, 2})),
            R"j({"decided": true, "index": 1, "score": 0.333,
      "matched": "hint_up", "matched_good": ["hint_up"], "matched_bad": [], "rank": 2,
      "weight": 0.333, "avoided": [{"index": 0, "bad": "slacker", "score": -1}],
      "reason": "ranked hint_up (#2)", "tie": true, "scores": [-1, 0.333, 0.333]})j"_json);
  EXPECT_EQ(pick({0, 3})->reason, "avoided slacker on choice 1");
  // With equal scores for all the candidates there is no decision, even though both match a wish.
  EXPECT_FALSE(pick({1, 2}));
}

TEST(RewardTexts, GroupAlternativesAndOrderTheOptions) {
  const DynValue charas = R"({"12": "Wren"})"_json;
  const DynValue skills = R"({"5": {"name": "Dash"}})"_json;
  // Rows 1 and 1.0 are alternatives of one option: their differing amounts are joined by "or", and
  // the repeated Speed +10 appears once. Ids absent from the name tables are printed as numbers.
  const DynArray preview{
      row(2, {{4, 12, 5}, {35, 13, 5}, {6, 5, 1}, {6, 6, 2}, {9, 25, 0}, {7, 1, 2}}),
      row(1, {{1, 1, 10}, {2, 7, -3}, {13, 10, 0}}),
      row(1.0, {{1, 1, 5}, {1, 1, 10}, {13, 5, 0}, {37, 2, 0}})};
  std::vector<std::string> lines;
  for (const EventOptionRow& option : event_option_rows({charas, skills}, preview)) {
    lines.push_back(py_str(option.select_index));
    for (const auto& effect : option.effects) lines.push_back(join(effect.texts, " or "));
  }
  EXPECT_THAT(
      lines,
      ElementsAre("1", "Speed +10 or Speed +5", "Stat Type 7 -3", "All Stats +10 or All Stats +5",
                  "Gain Bad Condition (Slacker) (10% Chance)", "2", "Bond +5 (Wren)",
                  "Bond -5 (Char/Support ID: 13)", "Skill Hint Lv 1 (Dash)",
                  "Skill Hint Lv 2 (Skill ID: 6)", "Gain Good Condition (Target: 25)",
                  "Unknown (display_id: 7, v0: 1, v1: 2)"));
}

}  // namespace
}  // namespace velmor::career
