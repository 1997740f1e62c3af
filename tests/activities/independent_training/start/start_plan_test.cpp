/*
 * These tests turn start facts, answers about costs and parent orders, and a saved payload into a
 * start plan, then check the order in which costs, parent orders and race lists would be tried.
 * The plan tests run through it_start_plan_build, with the questions helper standing in for the
 * game view. The later tests call the payload, race entry and reserved deck helpers directly.
 * Expected lists are compared in full or by position, because the order of the candidates matters
 * as much as their content.
 */
#include "activities/independent_training/start/start_plan.h"

#include "activities/independent_training/start/agenda_shapes.h"
#include "activities/independent_training/start/race_entries.h"
#include "core/json/json.h"
#include "support/support.h"

namespace velmor::activities {
namespace {

DynValue json(std::string_view text) { return json_loads_value(text); }

// The game view's candidates for the costs these tests use.
std::vector<i64> candidates(i64 base, bool boost) {
  // Base 30 is the single cost with candidates, and the boost flag moves 60 to the front. Any
  // other base gets an empty list, so a test that publishes another cost needs a new branch here.
  if (base == 30) return boost ? std::vector<i64>{60, 30, 15} : std::vector<i64>{30, 15, 60};
  return {};
}

// The lambdas capture by copy, so the returned struct stays usable after the arguments are gone.
// Published and effective cost give the same answer, and nullopt leaves the plan with neither.
StartPlanQuestions questions(std::optional<i64> published = 30,
                             std::vector<std::pair<i64, i64>> known_orders = {}) {
  return {.published_tp_cost = [=] { return published; },
          .effective_tp_cost = [=] { return published; },
          .tp_cost_candidates = candidates,
          .parent_order_known =
              [=](i64 a, i64 b) {
                // The pair is compared in order, so a known {22, 11} says nothing about {11, 22}.
                return std::find(known_orders.begin(), known_orders.end(), std::pair{a, b}) !=
                       known_orders.end();
              }};
}

TEST(StartPlan, CostsComeInOfferOrderWithWhatTheAccountCanPayFirst) {
  StartPlanFacts facts;
  EXPECT_EQ(it_start_plan_build(facts, questions(), {}, DynObject{}).tp_costs,
            (std::vector<i64>{30, 15, 60}));

  // is_boost is false here, so the nonzero boost_story_event_id alone makes the plan a boosted
  // one.
  const DynValue boosted = json(R"({"use_tp": 30, "start_chara":
      {"selected_difficulty_info": {"is_boost": false}, "boost_story_event_id": 7}})");
  const ItStartPlan plan = it_start_plan_build(facts, questions(), {}, boosted);
  EXPECT_TRUE(plan.boost);
  EXPECT_EQ(plan.tp_costs, (std::vector<i64>{60, 30, 15}));
  // The regular cost is the boosted 60, although use_tp and the published cost are both 30.
  EXPECT_EQ(plan.regular_tp_cost, 60);

  // With 40 TP the 60 can't be paid and moves to the back. The payable costs keep their order, so
  // 60, 30, 15 becomes 30, 15, 60.
  facts.current_tp = 40;
  EXPECT_EQ(it_start_plan_build(facts, questions(), {}, boosted).tp_costs,
            (std::vector<i64>{30, 15, 60}));
}

TEST(StartPlan, SwappedParentsGoFirstOnlyWhenOnlyThatOrderWasAcceptedBefore) {
  const DynValue payload = json(
      R"({"start_chara": {"succession_trained_chara_id_1": 11, "succession_trained_chara_id_2": 22}})");
  const auto first_parent = [](const ItStartPlan& plan) {
    return plan.payload_variants.front()["start_chara"]["succession_trained_chara_id_1"];
  };
  EXPECT_EQ(first_parent(it_start_plan_build({}, questions(), {}, payload)), DynValue(11));
  // Only 22 then 11 was accepted before, so the swapped payload leads. With both orders known, the
  // next check expects the payload's own order again.
  EXPECT_EQ(first_parent(it_start_plan_build({}, questions(std::nullopt, {{22, 11}}), {}, payload)),
            DynValue(22));
  EXPECT_EQ(first_parent(it_start_plan_build({}, questions(std::nullopt, {{22, 11}, {11, 22}}), {},
                                             payload)),
            DynValue(11));
  const DynValue same = json(
      R"({"start_chara": {"succession_trained_chara_id_1": 11, "succession_trained_chara_id_2": 11}})");
  // Swapping equal parents gives the same payload, so a second variant would only repeat the first
  // send.
  EXPECT_EQ(it_start_plan_build({}, questions(), {}, same).payload_variants.size(), 1U);
}

// Reduces shapes to their race lists as text, so a mismatch in any other field of a shape goes
// unnoticed here.
std::vector<std::string> shape_texts(const std::vector<DynValue>& shapes) {
  std::vector<std::string> texts;
  for (const DynValue& shape : shapes) texts.push_back(json_dumps(shape["race_array"]));
  return texts;
}

TEST(StartPlan, AgendaShapesDropFreeRacesButKeepTheDebutAndObjectives) {
  StartPlanFacts facts;
  // With no debut or objective to protect, the only race can be dropped, which leaves the full
  // list and then an empty one.
  facts.start_info = json(R"({"race_array": [{"year": 2, "program_id": 5}]})");
  ItStartPlan plan = it_start_plan_build(facts, questions(), {}, DynObject{});
  EXPECT_EQ(shape_texts(plan.shapes_first),
            (std::vector<std::string>{R"([{"year":2,"program_id":5}])", "[]"}));
  EXPECT_EQ(shape_texts(plan.shapes_other), shape_texts(plan.shapes_first));

  facts.debut_race = race_entry_new(1, 1);
  // Program 9 in year 3 is both an objective and in the agenda, so it must appear once and survive
  // the trimming of 5 and 6.
  facts.objective_races = json(R"([{"year": 3, "program_id": 9}])").items();
  facts.start_info = json(
      R"({"race_array": [{"year": 2, "program_id": 5}, {"year": 2, "program_id": 6}, {"year": 3, "program_id": 9}]})");
  plan = it_start_plan_build(facts, questions(), {}, DynObject{});
  EXPECT_EQ(
      shape_texts(plan.shapes_first),
      (std::vector<std::string>{
          R"([{"year":1,"program_id":1},{"year":2,"program_id":5},{"year":2,"program_id":6},{"year":3,"program_id":9}])",
          R"([{"year":1,"program_id":1},{"year":2,"program_id":6},{"year":3,"program_id":9}])",
          R"([{"year":1,"program_id":1},{"year":2,"program_id":5},{"year":3,"program_id":9}])",
          R"([{"year":1,"program_id":1},{"year":3,"program_id":9}])",
          R"([{"year":1,"program_id":1}])",
          // The start info itself lacks the debut race, so it is tried last as it stands.
          R"([{"year":2,"program_id":5},{"year":2,"program_id":6},{"year":3,"program_id":9}])",
      }));
  // The smallest shape still holds the objective, so it isn't the shortest list tried: the debut
  // alone is shorter.
  EXPECT_EQ(json_dumps((*plan.smallest_shape)["race_array"]),
            R"([{"year":1,"program_id":1},{"year":3,"program_id":9}])");
}

TEST(StartPlan, RacesRefusedBeforeAreTrimmedFirst) {
  StartPlanFacts facts;
  facts.start_info = json(
      R"({"race_array": [{"year": 1, "program_id": 5}, {"year": 1, "program_id": 6}, {"year": 1, "program_id": 7}]})");
  // The pair is year, then program. Program 6 is therefore the first to go, whereas the test
  // above, with no refusals, drops the earliest free race first.
  facts.refused_last_time = {{1, 6}};
  const ItStartPlan plan = it_start_plan_build(facts, questions(), {}, DynObject{});
  EXPECT_EQ(json_dumps(plan.shapes_first[1]["race_array"]),
            R"([{"year":1,"program_id":5},{"year":1,"program_id":7}])");
  EXPECT_EQ(json_dumps(plan.shapes_other[1]["race_array"]),
            json_dumps(plan.shapes_first[1]["race_array"]));
}

TEST(StartPlan, BoostDropZeroesBothBoostMarks) {
  // The event id is written as 0 even though the input has no such field, and use_tp stays at 60:
  // dropping the boost here doesn't reprice the start.
  const DynValue boosted =
      json(R"({"use_tp": 60, "start_chara": {"selected_difficulty_info": {"is_boost": true}}})");
  EXPECT_EQ(
      json_dumps(it_start_payload(boosted)),
      R"({"use_tp":60,"start_chara":{"selected_difficulty_info":{"is_boost":0},"boost_story_event_id":0}})");
  const DynValue plain = json(R"({"use_tp": 30})");
  // Without start_chara there is nothing to zero, so the payload comes back equal to its input, as
  // does a null value.
  EXPECT_EQ(it_start_payload(plain), plain);
  EXPECT_EQ(it_start_payload(DynValue()), DynValue());
}

TEST(RaceEntries, KeysReadIntegersWhileTextsKeepTheExactValues) {
  const DynValue whole = json(R"({"year": 1, "program_id": 5})");
  const DynValue text_year = json(R"({"year": "1", "program_id": 5})");
  EXPECT_EQ(race_key_text(whole), "1|5");
  EXPECT_EQ(race_key(text_year), race_key(whole));
  // Uniqueness goes by exact values, not by race_key. The same entry isn't added twice, but a year
  // of "1" counts as different from 1 and is put in front.
  EXPECT_EQ(race_list_prepend_unique({whole}, &whole).size(), 1U);
  const DynArray both = race_list_prepend_unique({whole}, &text_year);
  ASSERT_EQ(both.size(), 2U);
  EXPECT_EQ(both[0], text_year);
  // An array can't hold a race_array field, so the payload is replaced by a new object.
  EXPECT_EQ(json_dumps(payload_with_race_array(DynArray{1}, {whole})),
            R"({"race_array":[{"year":1,"program_id":5}]})");
}

TEST(RaceEntries, ExtraRacesBecomeOneEntryPerYearAndProgram) {
  data::RaceTables races;
  races.meta_by_id[9001] = {.id = 9001, .name = "Spring Cup", .program_id = 70, .turn = 24};
  races.meta_by_id[9002] = {.id = 9002, .program_id = 70, .turn = 10};
  races.meta_by_id[9003] = {.id = 9003, .program_id = 71, .turn = 25};
  races.meta_by_id[9004] = {.id = 9004, .program_id = 72, .turn = 0};
  races.meta_rows = {races.meta_by_id[9001], races.meta_by_id[9003]};
  // Turn 24 still falls in year 1 and turn 25 in year 2. Id 9002 has program 70 in year 1 as well,
  // so it merges with 9001, while the repeated id, the text "x" and turn 0 add nothing.
  const DynValue holder = json(R"({"extra_race_list": [9001, 9001, "x", 9002, 9003, 9004]})");
  EXPECT_EQ(json_dumps(extra_race_entries(holder, &races)),
            R"([{"year":1,"program_id":70},{"year":2,"program_id":71}])");
  EXPECT_TRUE(extra_race_entries(json(R"({"extra_race_list": {}})"), &races).empty());

  const DynValue program = 70;
  const DynValue unknown = 1001;
  EXPECT_EQ(race_label(&races, &program), "Spring Cup");
  EXPECT_EQ(race_label(&races, &unknown), "program 1001");
  EXPECT_EQ(race_label(nullptr, nullptr), "program None");
}

TEST(ReservedAgenda, TheDefaultDeckWinsWhenItHoldsRaces) {
  // The deck number 2.0 matches the default 2, so deck 2 is chosen although deck 1 comes first and
  // holds a race. The entry with program_id 0 is left out of the result.
  const DynValue data =
      json(R"({"reserved_race_info": {"default_deck_num": 2, "reserved_race_array": [
      {"deck_num": 1, "race_array": [{"year": 1, "program_id": 3}]},
      {"deck_num": 2.0, "race_array": [{"year": 2, "program_id": 4}, {"year": 2, "program_id": 0}]}]}})");
  EXPECT_EQ(json_dumps(it_reserved_races(data)), R"([{"year":2,"program_id":4}])");
  EXPECT_TRUE(it_reserved_races(json(R"({"reserved_race_info": false})")).empty());
}

}  // namespace
}  // namespace velmor::activities
