/*
 * Tests the planner's whole view: roster status, messages about what is missing, the next career,
 * the plan of the coming cycle and the record rows. A helper holds the settings, the loop's state,
 * the roster document and the relation tables with working defaults. Each test changes what it
 * needs and then asks for the view, which is computed anew on each call. Names run against the
 * character ids, so a row sorted or looked up by the wrong one shows at once.
 */
#include "roster/loop_planner/loop_planner.h"
#include "support/support.h"

namespace velmor::roster {
namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::StartsWith;

// Characters 1 to 5 share group 10.
const RelationTables kTables =
    RelationTables({{1, {10}}, {2, {10}}, {3, {10}}, {4, {10}}, {5, {10}}}, {{10, 40}}, {});

// Place 7 of the list is the pace grade, the one that decides whether a character fits here.
DynValue aptitudes(i64 pace) { return DynArray{6, 6, 6, 6, 6, 6, 6, pace, 6, 6}; }

// Five owned characters (5 only below B at pace) and one veteran each of 2 and 3.
DynValue roster_document() {
  DynArray razo;
  // Names count down while ids count up: character 1 is "Voz5" and character 5 is "Voz1". The card
  // id is the character times 100 plus 1.
  for (i64 chara = 1; chara <= 5; ++chara) {
    razo.push_back(DynObject{{"id", chara * 100 + 1},
                             {"name", fmt::format("Voz{}", 6 - chara)},
                             {"aptitudes", aptitudes(chara == 5 ? 3 : 7)},
                             {"talent_level", 1}});
  }
  // The skill sits on the veteran herself, so each parent brings one spark of it. Two of them have
  // "Sprint" and one "Corner", which puts "Sprint" first among the suggested targets.
  const auto parent = [](i64 id, i64 card, std::string_view skill) {
    return DynObject{
        {"instance_id", id},
        {"card_id", card},
        {"tree", DynObject{{"self", DynObject{{"factors", DynArray{DynObject{{"category", "skill"},
                                                                             {"name", skill},
                                                                             {"stars", 3}}}}}}}}};
  };
  return DynObject{{"razo", std::move(razo)},
                   {"parents", DynArray{parent(21, 201, "Sprint"), parent(31, 301, "Sprint"),
                                        parent(41, 401, "Corner")}}};
}

struct Planner {
  LoopCastSettings settings{
      .size = 4, .members = {1, 2, 3, 4}, .goal = CastGoal::Affinity, .ladder = false};
  LoopCastState state;
  DynValue document = roster_document();
  const RelationTables* relations = &kTables;

  // The input is put together at the time of the call, so changes to the fields after construction
  // take effect.
  DynValue view() const {
    return loop_planner({.settings = settings,
                         .state = state,
                         .document = document,
                         .card_name = [](i64) { return std::string("Unknown"); },
                         .relations = relations});
  }
};

TEST(LoopPlanner, ShowsTheRosterAndThePlanOfTheCycle) {
  Planner planner;
  // Steps count from 0: step 5 is shown as career 6, and with four members it lies in generation 5
  // / 4 = 1.
  planner.state.next_step = 5;
  const DynValue view = planner.view();
  EXPECT_EQ(view["roster"], R"({"usable": 4, "plan": "pool",
      "status": "You have 4 razo that fit; the loop uses 4 of them."})"_json);
  // A character that does not fit is still listed among the owned ones; she is left out of the
  // usable count of 4.
  EXPECT_EQ(view["owned"][0]["name"], "Voz1");
  EXPECT_EQ(view["owned"][0]["fits"], false);
  EXPECT_EQ(view["suggested_targets"][0], R"({"key": "skill:Sprint", "name": "Sprint"})"_json);
  EXPECT_EQ(view["generation"], 1);
  EXPECT_EQ(view["missing"], DynValue(DynArray{}));
  EXPECT_EQ(view["gate"]["state"], "run");
  EXPECT_EQ(view["suggest"], DynValue());

  const DynValue& plan = view["plan"];
  // The plan covers one cycle, a row for each of the four members. The first row is a real pick
  // from the veterans owned now, the others are forecasts by character.
  ASSERT_EQ(plan.size(), 4u);
  EXPECT_EQ(plan[0]["career"], 6);
  // The turn goes to the first member without a pool career, character 1, and not to the member
  // that step 5 would give by counting round the cycle.
  EXPECT_EQ(plan[0]["voz"], "Voz5");
  EXPECT_EQ(plan[0]["parents"], "Voz4 + Voz3");
  EXPECT_THAT(plan[0]["why"].text(), EndsWith("; picked from the veterans you have now"));
  EXPECT_EQ(plan[3]["career"], 9);
  EXPECT_EQ(plan[1]["why"],
            "planned: the loop's cycle (characters only; the real pick uses the box at that time)");
  EXPECT_EQ(view["next"]["parents"][0], R"({"id": 21, "card_id": 201, "name": "Voz4"})"_json);
  EXPECT_THAT(view["next"]["why"].text(),
              StartsWith("Voz5 next (her first pool career): pool step 6, affinity "));
  EXPECT_THAT(view["weak_link"]["text"].text(),
              StartsWith("The weakest match in the next career is "));
}

TEST(LoopPlanner, SaysWhatKeepsTheLoopFromPlanning) {
  Planner planner;
  // Three members in a cast of four leave it incomplete, and both obstacles are reported together.
  // The roster count needs neither, so it still says 4.
  planner.settings.members = {1, 2, 3};
  planner.relations = nullptr;
  const DynValue view = planner.view();
  EXPECT_EQ(view["missing"],
            DynValue(DynArray{"Pick the razo for the loop, or press Suggest.",
                              "The game's relation tables are not loaded yet, so the loop cannot "
                              "match parents."}));
  EXPECT_EQ(view["roster"]["usable"], 4);
  EXPECT_EQ(view["plan"], DynValue(DynArray{}));
  EXPECT_EQ(view["next"], DynValue());

  // The cast is full now and the tables are back, but no owned card belongs to these characters,
  // which is a separate message.
  planner.settings.members = {6, 7, 8, 9};
  planner.relations = &kTables;
  EXPECT_EQ(planner.view()["missing"],
            DynValue(DynArray{"none of the pool's razo is owned on this account"}));
}

TEST(LoopPlanner, OnTheLadderThePlanFollowsTheMembersWhoStillNeedTheRung) {
  Planner planner;
  planner.settings.goal = CastGoal::Skills;
  planner.settings.ladder = true;
  // Characters 2 and 3 already have veterans with "Sprint", so just 1 and 4 still need it and the
  // plan has two rows.
  planner.settings.targets = {"skill:Sprint"};
  planner.state.next_step = 2;
  const DynValue view = planner.view();
  const DynValue& plan = view["plan"];
  ASSERT_EQ(plan.size(), 2u);
  EXPECT_EQ(view["next"]["trainee"]["card_id"], 101);
  EXPECT_EQ(plan[1]["career"], 4);
  EXPECT_EQ(plan[1]["voz"], "Voz2");
  // The second career is to be bred from the veteran the first one will produce, beside character
  // 3's. As that veteran does not exist yet, the row has no points.
  EXPECT_EQ(plan[1]["parents"], "Voz5 + Voz3");
  EXPECT_EQ(plan[1]["points"], DynValue());
  EXPECT_EQ(
      plan[1]["why"],
      "planned: skill ladder Sprint (skill 1 of 1) - if every career before hers gets the spark (a "
      "miss retries that voz first)");
  // Each of the two parents chosen for the next career carries the skill once, which makes 2 of 6.
  EXPECT_EQ(view["saturation"][0]["name"], "Sprint");
  EXPECT_EQ(view["focus"],
            "Focus: Sprint (2/6) - the loop finishes it to 6/6 before the next skill.");
}

TEST(LoopPlanner, RecordRowsShowTheNewestTenCareers) {
  Planner planner;
  // Member 4 is outside the cast of four, and twelve records are two more than the view shows.
  for (i64 step = 0; step < 12; ++step) {
    planner.state.records.push_back({.member = step % 5,
                                     .veteran = step == 11 ? 21 : 0,
                                     .generation = step / 4,
                                     .rank_score = step,
                                     .key_stat = 599 + step * 50,
                                     .sparks_gained = {"x"}});
  }
  planner.settings.targets = {"skill:Sprint"};
  const DynValue rows = planner.view()["records"];
  ASSERT_EQ(rows.size(), 10u);
  // The newest record comes first: step 11 is member 11 % 5 = 1, so character 2. Generation 11 / 4
  // = 2 is shown as 3, and the stat is 599 + 11 * 50 = 1149.
  EXPECT_EQ(
      rows[0],
      R"({"voz": "Voz4", "generation": 3, "rank": "11", "key_stat": 1149, "band": 2, "sparks": 1})"_json);
  // Row 7 is step 4, whose member has no place in the cast, so a dash stands for the name.
  EXPECT_EQ(rows[7]["voz"], "-");
  EXPECT_EQ(rows[9]["band"], 1);
  EXPECT_EQ(rows[9]["rank"], "2");
}

TEST(LoopPlanStatus, NamesTheCountsOfEachPlan) {
  // The arguments are the size used and then the number that fit, while the text names them the
  // other way round.
  EXPECT_EQ(loop_plan_status(LoopPlanKind::Pool, 4, 7),
            "You have 7 razo that fit; the loop uses 4 of them.");
  EXPECT_EQ(loop_plan_status(LoopPlanKind::Off, 0, 0),
            "A loop needs at least 3 razo that fit this running style; you have 0. Looping stays "
            "off and the bot "
            "picks parents as usual.");
  EXPECT_THAT(loop_plan_status(LoopPlanKind::Small, 3, 3),
              StartsWith("You have 3 razo that fit. A loop of 3 works"));
}

}  // namespace
}  // namespace velmor::roster
