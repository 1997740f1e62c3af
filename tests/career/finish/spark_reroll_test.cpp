/*
 * Checks the choice between a first set of sparks and one paid reroll. choose() passes in set 1
 * with one draw left, the scripted answer brings set 2, and the result is the id of the set kept.
 * The wish list scores both sets, while the TP held and the game's refusals decide whether the
 * reroll happens at all.
 */
#include "career/finish/spark_reroll.h"

#include "career/support/runner_fixture.h"

namespace velmor::career {
namespace {

using testing::HasSubstr;

// The first set is Speed 1* and Mile 2*; the second is Speed 3*.
class SparkReroll : public RunnerTest {
 protected:
  SparkReroll() {
    runner.career.settings = R"({"spark_reroll": true,
      "spark_wants": [{"kind": "blue", "name": "speed", "min_stars": 2, "weight": 5}]})"_json;
    // After a reroll at 30 TP, 70 remain, so TP stands in the way only in tests that lower it.
    have_tp(100);
    api.reply_always("load");
    api.reply_always("spark_reroll", R"({"single_mode_factor_lottery_common": {
      "factor_select_info_array": [{"lottery_id": 2, "factor_info_array": [{"factor_id": 103}]}]
      }})"_json);
  }

  void have_tp(i64 tp) { api.held.tp_info = DynObject{{"current_tp", tp}, {"max_tp", 100}}; }

  i64 choose() {
    return choose_spark_set(runner, R"({"data": {"single_mode_factor_select_common": {
      "lottery_remain_num": 1, "factor_select_info_array": [
        {"lottery_id": 1, "factor_info_array": [{"factor_id": 101}, {"factor_id": 3202}]}]}}})"_json,
                            78);
  }
};

TEST_F(SparkReroll, KeepsTheBetterSet) {
  EXPECT_EQ(choose(), 2);
  // Speed 3* at weight 5 gives 15. Speed 1* in the first set is below min_stars 2 and gives 0, and
  // Mile isn't on the list.
  EXPECT_EQ(status_rows().back(),
            "sparks: Sparks: rerolled (30 TP); kept set 2: your list scores 15 vs 0 - Speed 3*");
  EXPECT_EQ(status("spark_reroll"),
            R"({"rerolled": true, "kept": 2, "score1": 0, "score2": 15, "tp": 30})"_json);
}

TEST_F(SparkReroll, TheWishListDecidesWhetherToPayAndWhatToKeep) {
  const DynValue mile = R"({"kind": "pink", "name": "Mile"})"_json;
  const DynValue must_mile = R"({"kind": "pink", "name": "Mile", "must": true})"_json;
  const DynValue must_wit = R"({"kind": "stat", "name": "Wit", "must": true})"_json;
  const DynValue speed = runner.career.settings["spark_wants"].items()[0];
  // Each case holds the wishes, the score that is good enough and part of the expected line. In
  // the last, set 1 scores 2, under the 10 asked for, so the reroll is paid; set 2 then scores 15
  // but lacks the must-have Mile, which outweighs any score.
  const std::tuple<DynArray, i64, const char*> cases[] = {
      {{}, 0, "no wanted sparks are listed"},
      {{mile, speed}, 0, "set 1 is good enough (Mile 2*; your list scores 2)"},
      {{must_wit}, 0, "your list scores 0 for both - a tie keeps set 1 - none of your list"},
      {{must_mile, speed}, 10, "kept set 1: must-haves missed 0 vs 1, your list scores 2 vs 15"}};
  for (const auto& [wants, good_enough, line] : cases) {
    const DynValue preset = DynObject{
        {"spark_reroll", true}, {"spark_wants", wants}, {"spark_good_enough", good_enough}};
    runner.hooks.current_preset = [preset] { return preset; };
    EXPECT_EQ(choose(), 1);
    EXPECT_THAT(status_rows().back(), HasSubstr(line));
  }
  // Only the last two cases pay: the first has no wishes and the second is content with set 1.
  EXPECT_EQ(api.sent("spark_reroll").size(), 2u);
}

TEST_F(SparkReroll, LeavesTheNextCareerItsTpAndBuysNoneByDefault) {
  // 50 - 30 leaves 20, short of the 30 for the next career, so the reroll is never sent.
  have_tp(50);
  EXPECT_EQ(choose(), 1);
  EXPECT_EQ(api.sent(), "load");
  EXPECT_THAT(status_rows().back(), HasSubstr("would leave 20 and the next career needs 30 (keep "
                                              "TP is on); Restore TP is off; kept set 1"));

  // At 15 TP the reroll leaves 35, which is enough.
  runner.hooks.campaign_effect = [](i64, double) { return std::optional<i64>(15); };
  EXPECT_EQ(choose(), 2);
}

TEST_F(SparkReroll, EachKindOfRefusalIsRetriedOnce) {
  // Three different refusals in a row each get their own retry, and the fourth call goes through
  // with use_tp 15 instead of 30.
  for (const i64 code : {2508, 213, 208}) api.refuse("spark_reroll", code);
  EXPECT_EQ(choose(), 2);
  EXPECT_EQ(api.sent("spark_reroll").back()["use_tp"], 15);

  for (const i64 code : {2509, 213, 208}) {
    api.calls.clear();
    api.refuse("spark_reroll", code);
    // The same refusal a second time ends the attempt after two calls, and set 1 is kept.
    api.refuse("spark_reroll", code);
    EXPECT_EQ(choose(), 1);
    EXPECT_EQ(api.sent("spark_reroll").size(), 2u);
  }
}

}  // namespace
}  // namespace velmor::career
