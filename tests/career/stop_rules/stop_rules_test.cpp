#include "career/stop_rules/stop_check.h"
#include "career/stop_rules/stop_rule.h"
#include "career/support/runner_fixture.h"
#include "core/json/json.h"

namespace velmor::career {
namespace {

class StopRules : public RunnerTest {
 protected:
  StopRules() {
    use_game_data({.skill_data = R"({
      "11": {"name": "Corner Adept", "group_id": 1, "rarity": 1},
      "21": {"name": "Straightaway", "group_id": 2, "rarity": 1}})"_json});
  }

  bool stops_on(i64 turn) {
    trainee.set("turn", turn);
    return turn_stop_check(runner, turn_of(DynObject{{"chara_info", trainee}}));
  }

  void use_rules(const DynValue& rules) { runner.career.settings.set("stop_when", rules); }

  DynValue trainee = R"({
    "card_id": 100101, "speed": 1000, "wiz": 500, "vital": 15, "proper_ground_turf": 6,
    "proper_ground_dirt": 7, "chara_effect_id_array": [8], "skill_array": [{"skill_id": 11}],
    "skill_tips_array": [{"group_id": 2, "rarity": 1, "level": 3}]})"_json;
};

TEST_F(StopRules, AreReadMatchedAndPutIntoWords) {
  const std::pair<const char*, const char*> cases[] = {
      {R"("on": "stat", "what": "Total Stats", "value": "1,500")",
       "yes: Total stats 1,500 or more"},
      {R"("on": " STAT", "what": "int", "cmp": "<", "value": 500)", "no: Wit below 500"},
      {R"("on": "aptitude", "what": "Turf", "value": "a")", "no: Turf aptitude at A or better"},
      {R"("on": "aptitude", "what": "any-ground", "value": 7)",
       "yes: any ground aptitude at A or better"},
      {R"("on": "condition", "what": "charming ○")", "yes: Charming ○"},
      {R"("on": "condition", "what": 2, "cmp": "lacks")", "yes: no Slacker"},
      {R"("on": "skill", "what": "11")", "yes: learned skill 11"},
      {R"("on": "skill", "what": "Corner", "cmp": "lacks")", "yes: Corner not learned"},
      {R"("on": "hint", "what": " straightaway ", "value": 3)",
       "yes: hint for straightaway (level 3+)"},
      {R"("on": "hint", "what": 21, "value": 4)", "no: hint for skill 21 (level 4+)"},
      {R"("on": "stat", "what": "Energy", "value": 20, "then": "after")", "rejected"},
      {R"("on": "stat", "what": "speed")", "rejected"},
      {R"("on": "stat", "what": "", "value": 1)", "rejected"},
      {R"("on": "aptitude", "what": "turf", "value": 9)", "rejected"},
      {R"("on": "condition", "what": 57)", "rejected"},
      {R"("on": "skill", "what": "12", "cmp": "below")", "rejected"},
      {R"("on": "skill", "what": 11, "then": "later")", "rejected"},
  };
  const StopView view = stop_view_read(trainee, runner.career.data->skill_data);
  for (const auto& [members, expected] : cases) {
    const auto rule = stop_rule_parse(0, json_loads_value(fmt::format("{{{}}}", members)));
    EXPECT_EQ(rule ? fmt::format("{}: {}", stop_rule_matches(*rule, view) ? "yes" : "no",
                                 stop_rule_describe(*rule, rule->negated))
                   : "rejected",
              expected);
  }
}

TEST_F(StopRules, ARuleStopsACareerOnceSoThatItCanBeResumed) {
  use_rules(R"([7, {"on": "stat", "what": "speed", "value": 900, "from_turn": 30}])"_json);
  EXPECT_FALSE(stops_on(29));
  EXPECT_TRUE(stops_on(30));
  EXPECT_EQ(status("stop_rule"),
            R"({"then": "now", "reason": "Speed 900 or more", "turn": 30, "index": 1})"_json);
  EXPECT_EQ(status("last_action"), "Stopped: Speed 900 or more at turn 30 (your stop rule)");

  use_game_data({});
  EXPECT_FALSE(stops_on(31));
  run_state.set("start_time", 5);
  EXPECT_TRUE(stops_on(31));
}

TEST_F(StopRules, ADiscardRequirementIsCheckedOnceWhenItsTurnComes) {
  use_rules(
      R"([{"then": "discard", "on": "aptitude", "what": "dirt", "value": "A", "check_turn": 31},
                {"then": "discard", "on": "aptitude", "what": "turf", "value": "A"}])"_json);
  EXPECT_FALSE(stops_on(31));
  trainee.set("proper_ground_dirt", 1);
  EXPECT_FALSE(stops_on(55));
  EXPECT_TRUE(stops_on(56));
  EXPECT_THAT(status_rows(),
              testing::ElementsAre("discard_rule: Discarded at turn 56: Turf aptitude below A by "
                                   "turn 56 (your discard rule)"));
}

TEST_F(StopRules, NothingFiresInTheMiddleOfARace) {
  use_rules(R"([{"on": "stat", "what": "speed", "value": 1}])"_json);
  trainee.set("playing_state", 2);
  EXPECT_FALSE(stops_on(12));
  EXPECT_TRUE(status("stop_view").is_null());
}

TEST_F(StopRules, AnAfterCareerRuleJudgesTheSummaryOfAFinishedCareer) {
  use_rules(R"([{"then": "after", "on": "stat", "what": "speed", "cmp": "<", "value": 1100},
                {"then": "after", "on": "skill", "what": "Straightaway"}])"_json);
  EXPECT_FALSE(stops_on(77));
  run_state.set("career_summary", R"({"stats": {"speed": 1150}, "skill_ids": [999, 21]})"_json);
  after_career_stop_check(runner);
  EXPECT_TRUE(status("stop_rule").is_null());

  run_state.set("finished", true);
  after_career_stop_check(runner);
  EXPECT_EQ(status("last_action"),
            "Stopping after this career: learned Straightaway (your stop rule)");
}

}  // namespace
}  // namespace velmor::career
