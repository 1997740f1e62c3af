/*
 * Checks how evolution conditions are scored against a trainee and what is made of the scores:
 * gain and chance, the status text, the wanted races and the skills worth buying. The fixture
 * writes a rules file, a calendar with a single race and a trainee, and each test changes one of
 * these and evaluates again. Data files have to be written before use_game_data is called, so a
 * test that adds a file calls it once more.
 */
#include "career/decision/learned_player.h"
#include "career/evolution/evolution_conditions.h"
#include "career/evolution/evolution_status.h"
#include "career/support/runner_fixture.h"

namespace velmor::career {
namespace {

using testing::ElementsAre;
using testing::Pair;

class Evolutions : public RunnerTest {
 protected:
  // Evolution 901 needs one condition of each group: the fans or the Derby, and the style skills.
  // Evolution 902 asks for rank 5 while the trainee's talent_level is 3, so it drops out and
  // leaves a single candidate. Neither evolved skill has a skill_id, and the evolution's own id,
  // 901, is what later shows up as the evolved skill.
  Evolutions() {
    base.write("data/evolution_conditions.json", R"({
      "skill_kinds": {"style:2": [31, 32, 500]},
      "evolutions": [
        {"id": 901, "card_id": 100101, "rank": 3, "name": "Ruler", "condition_groups": [[1, 2], [3]],
         "evolved": {"grade": 633, "gates": [[2, 0]]},
         "base": {"skill_id": 500, "grade": 508, "gates": [[2, 0]]}},
        {"id": 902, "card_id": 100101, "rank": 5, "name": "Too high", "condition_groups": [[1]],
         "evolved": {"grade": 633}, "base": {"skill_id": 600, "grade": 508}}],
      "conditions": [
        {"id": 1, "type": "fans", "n": 30000},
        {"id": 2, "type": "win_races", "races": [{"name": "Derby", "race_ids": [1010]}]},
        {"id": 3, "type": "skill_count", "kind": "style", "value": 2, "n": 2}]})");

    data::RouteTables tables;
    // Instance 101001 begins with race id 1010, the one condition 2 asks for. Turn 34 is its only
    // date, so the chance is gone from turn 35 on.
    tables.race_map.meta.set(200007,
                             R"({"race_instance_id": 101001, "program_id": 7, "turn": 34})"_json);
    tables.race_map.program.set(7, R"({"ground": 1, "distance": 2400})"_json);
    use_game_data({.route_tables = std::make_shared<const data::RouteTables>(std::move(tables))});
  }

  // Evaluates afresh on each call, so a test can change the trainee between two calls. The size
  // check doesn't stop the test; on an empty list at(0) throws.
  EvolutionCandidate only_candidate() const {
    const auto candidates = evolution_conditions_eval(
        runner.evolutions, trainee, RaceSource(runner.career.races.state.race_map()));
    EXPECT_EQ(candidates.size(), 1u);
    return candidates.at(0);
  }

  // The row is a position in skill_upgrade_info_array, not a condition id: row 1 holds condition
  // 2, the race.
  void set_progress(size_t row, i64 count) {
    trainee.slot("skill_upgrade_info_array").ensure_array()[row].set("current_count", count);
  }

  DynValue trainee = R"({
    "scenario_id": 5, "card_id": 100101, "talent_level": 3, "turn": 30,
    "proper_running_style_senko": 7, "proper_ground_turf": 7, "proper_distance_middle": 7,
    "skill_array": [{"skill_id": 31}],
    "skill_upgrade_info_array": [{"condition_id": 1, "current_count": 800, "total_count": 30000},
                                 {"condition_id": 2, "current_count": 0, "total_count": 1},
                                 {"condition_id": 3, "current_count": 1, "total_count": 2}]})"_json;
};

TEST_F(Evolutions, TheGainFollowsTheAptitude) {
  // The values fit factors of 1.1, 0.9, 0.8 and 0.7 with each grade rounded before the
  // subtraction. At aptitude 7 that is 696 - 559 = 137, and at 6 it is 570 - 457 = 113, whereas
  // scaling the difference of 125 would give 112.5.
  for (const auto& [aptitude, gain] : {std::pair(7, 137), {6, 113}, {3, 100}, {1, 87}}) {
    trainee.set("proper_running_style_senko", aptitude);
    EXPECT_EQ(only_candidate().gain, gain);
  }
}

TEST_F(Evolutions, ARaceConditionDependsOnTheCalendarAndTheTrainee) {
  const auto race_chance = [&] { return only_candidate().groups[0].conditions[1].chance; };
  EXPECT_DOUBLE_EQ(race_chance(), 0.55);
  // Conditions in a group are alternatives, so their misses multiply; groups are all needed, so
  // their chances multiply. Fans at 0.9 and the race at 0.55 miss together with 0.1 * 0.45 =
  // 0.045, which makes 0.955 for the group, and 0.955 * 0.9 = 0.8595 overall.
  EXPECT_DOUBLE_EQ(only_candidate().chance(), (1 - 0.1 * 0.45) * 0.9);
  trainee.set("proper_ground_turf", 5);
  EXPECT_DOUBLE_EQ(race_chance(), 0.05);
  trainee.set("turn", 35);
  EXPECT_DOUBLE_EQ(race_chance(), 0);
}

TEST_F(Evolutions, MeasuredOddsReplaceTheGuessOnlyWhenEnoughWereSeen) {
  // The fans cell counts 38 cases with 9 hits and is smoothed to (9 + 1) / (38 + 2) = 0.25. The
  // skill_count cell has 29 cases, one short of min_n, so its guess of 0.9 stands.
  base.write("data/evolution_odds.json", R"({"header": {"min_n": 30},
      "cells": [["fans", 4, 0, 38, 9], ["skill_count", 4, 1, 29, 0]]})");
  use_game_data({});
  EXPECT_DOUBLE_EQ(only_candidate().groups[0].conditions[0].chance, 0.25);
  EXPECT_DOUBLE_EQ(only_candidate().groups[1].conditions[0].chance, 0.9);
}

TEST_F(Evolutions, TargetsReachTheDashboardTheRaceChoiceAndTheSkillBuyer) {
  using enum roster::EvolutionMark;
  turn_evolution_status(runner, trainee);

  // Only the fans stand for the first group in the text, being likelier (0.9) than the race
  // (0.55). The race is still passed on as wanted, as the next check shows.
  EXPECT_EQ(status("pink_skills_text"),
            "Ruler: Fans 800/30k · Pace Chaser skills 1/2 · base gold to buy");
  EXPECT_THAT(runner.career.races.state.wanted_race_ids, ElementsAre(1010));
  // Skill 31 is marked although it is learned already. Skill 500 belongs to style 2 as well, but
  // its mark as the base skill wins; 600 is absent because its evolution is out of reach.
  EXPECT_THAT(CareerEvolutions(runner).marks(trainee, runner.career.settings),
              ElementsAre(Pair(31, CountsTowardCondition), Pair(32, CountsTowardCondition),
                          Pair(500, BaseSkill)));
}

TEST_F(Evolutions, AnEngineThatPlansTheSkillsIsToldOnlyOfALastChance) {
  // A stub whose only working part is the ready flag; the other hooks decline, so the outcome can
  // depend on nothing else here.
  struct Planner : EngineHooks {
    bool ready = false;
    void career_begin() override {}
    bool skill_plan_ready() override { return ready; }
    std::optional<EnginePick> turn_command(const DynValue&, std::span<const i64>) override {
      return {};
    }
    std::optional<WisdomPick> goddess_wisdom(const DynValue&) override { return {}; }
    std::optional<EnginePick> race_pick(const DynValue&, std::span<const i64>) override {
      return {};
    }
  };
  // Hooks without a plan count as none (the status of a turn is worked out once per turn).
  auto planner = std::make_shared<Planner>();
  runner.career.strategy.engine_hooks = planner;
  turn_evolution_status(runner, trainee);
  EXPECT_THAT(runner.career.races.state.wanted_race_ids, ElementsAre(1010));

  planner->ready = true;
  // A new turn is needed for the changed flag to be seen, since a second call within turn 30 would
  // keep the earlier result.
  trainee.set("turn", 31);
  turn_evolution_status(runner, trainee);
  EXPECT_THAT(runner.career.races.state.wanted_race_ids, testing::IsEmpty());
}

TEST_F(Evolutions, SwitchedOffOnlyTheReadyOnesAreShown) {
  runner.career.settings.set("evolve_target", false);
  turn_evolution_status(runner, trainee);
  EXPECT_EQ(status("pink_skills"), DynArray{});
  EXPECT_TRUE(runner.career.races.state.wanted_race_ids.empty());
}

TEST_F(Evolutions, APurchaseCompletesAnEvolutionUnlessItReplacesWhatCounted) {
  const CareerEvolutions evolutions(runner);
  // Skill 500 would complete the style group, yet neither the fans nor the race of the first group
  // are met, so the purchase gains nothing.
  EXPECT_FALSE(evolutions.gain_of(trainee, {}, 500, {}));

  set_progress(1, 1);
  // With the race won, 500 serves twice: it is the base skill and also the second style skill,
  // lifting the count from 1/2 to 2/2.
  EXPECT_EQ(evolutions.gain_of(trainee, {}, 500, {}).value().rating_gain, 137);
  // The last argument lists skills the purchase replaces. Losing 31 while gaining 500 leaves the
  // count at 1/2.
  EXPECT_FALSE(evolutions.gain_of(trainee, {}, 500, {31}));

  // Once the refusals reach the tolerated number, the same purchase that was worth 137 is worth
  // nothing.
  runner.evolution_refusals = kEvolutionRefusalsTolerated;
  EXPECT_FALSE(evolutions.gain_of(trainee, {}, 500, {}));
}

TEST_F(Evolutions, ASkillIsAPinkCandidateWhileEveryGroupOfItsEvolutionCanStillBeMet) {
  const CareerEvolutions evolutions(runner);
  const roster::SkillTable table;
  const roster::SkillEntries entries{{.skill_id = 500, .cost = 120}, {.skill_id = 600, .cost = 80}};
  // Reduces each candidate to its evolved skill and whether its conditions are met. Skill 600 is
  // on offer too but must not turn up, because evolution 902 is above the trainee's rank.
  const auto candidates = [&](const DynValue& chara, const roster::SkillIds& bought = {}) {
    std::vector<std::pair<i64, bool>> found;
    for (const auto& candidate : evolutions.pink_candidates(table, entries, bought, chara)) {
      EXPECT_EQ(candidate.cost, candidate.entry.cost);
      found.emplace_back(candidate.evolved_skill_id, candidate.conditions_met);
    }
    return found;
  };
  // Neither the fans nor the race of the first group are won yet.
  EXPECT_THAT(candidates(trainee), testing::IsEmpty());

  set_progress(1, 1);
  EXPECT_THAT(candidates(trainee), ElementsAre(Pair(901, true)));
  EXPECT_EQ(evolutions.pink_candidates(table, entries, {}, trainee).at(0).gain, 137);
  EXPECT_THAT(candidates(trainee, {500}), testing::IsEmpty());

  // A condition whose progress the game does not show may still be met.
  DynValue untold = trainee;
  // Removes the row of condition 2, so the first group is neither met nor ruled out: the candidate
  // stays, with conditions_met false.
  untold.slot("skill_upgrade_info_array")
      .ensure_array()
      .erase(untold.slot("skill_upgrade_info_array").ensure_array().begin() + 1);
  EXPECT_THAT(candidates(untold), ElementsAre(Pair(901, false)));

  DynValue learned = trainee;
  learned.slot("skill_array").push(DynObject{{"skill_id", 500}});
  EXPECT_THAT(candidates(learned), testing::IsEmpty());
  EXPECT_EQ(evolutions.evolved_skill_name(901), "Ruler");
  // Being a candidate isn't being ready: the style count still stands at 1/2 without the purchase.
  EXPECT_EQ(evolutions.ready_evolutions(trainee), 0);
}

}  // namespace
}  // namespace velmor::career
