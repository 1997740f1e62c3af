/*
 * Checks how far a career has come towards the conditions for evolving a skill. A shared fixture
 * holds two programmes, their tracks, a three-skill book and a state; tests add race history or an
 * assumed purchase and ask for the progress of one rule. The last tests use the shipped catalogue
 * and check that its indexes agree with its entries.
 */
#include "engines/sim_data/evolution_readiness.h"

#include <algorithm>

#include "engines/sim_data/race_track_index.h"

#include "support/support.h"

namespace velmor::engines {
namespace {

namespace rule = career::rule;

// The learned flags and the kind masks follow the order of the skill lines, so all three must
// change together. 200511 starts unlearned, 200512 and 300001 learned.
struct Fixture {
  Fixture() {
    tables.programs = {
        ProgramRow{
            .id = 1, .perm = 1, .grade = 100, .distance = 1600, .ground = 1, .race_id = 1019},
        ProgramRow{
            .id = 2, .perm = 1, .grade = 300, .distance = 2400, .ground = 2, .race_id = 1020}};
    tables.program_index = {{1, 0}, {2, 1}};
    tracks.race_track_by_id = {{1019, {10006, 1}}, {1020, {10007, 1}}};
    // Skills 200512 (velocity) below 200511 (velocity), and 300001 (not).
    auto parsed = skill_book_parse(
        "S\t200511\t2\t20051\t2\t1\t1\t27\t-\t200512\t0\nS\t200512\t1\t20051\t1\t1\t1\t27\t-"
        "\t0\t0\n"
        "S\t300001\t1\t30000\t1\t1\t1\t9\t-\t0\t0\n");
    book = *parsed;
    tracks.kind_masks = {1, 1, 8};
    state.skill_state.learned = {0, 1, 1};
  }
  // The last two values mean that no skill is assumed to be bought.
  EvolutionContext context() const { return {state, book, tables, tracks, -1, false}; }

  RaceTables tables;
  RaceTrackRows tracks;
  SkillBook book;
  SimState state;
};

TEST(EvolutionReadiness, CountsRacesByTheirFilters) {
  Fixture f;
  // Each entry is turn, programme and finishing place. Programme 9 is in no table.
  f.state.race_history = {{10, 1, 1}, {30, 2, 2}, {60, 2, 1}, {70, 9, 1}};
  const auto c = f.context();
  career::RaceFilter g1;
  g1.grades = {100};
  EXPECT_EQ(evolution_rule_progress(rule::WinCount{g1, 1}, c), 1);
  EXPECT_EQ(evolution_rule_progress(rule::WinCount{{}, 1}, c),
            2);  // an unknown programme is skipped
  career::RaceFilter dirt;
  dirt.ground = 2;
  // Programme 2 is the one on ground 2; its places 2 and 1 are both third or better.
  EXPECT_EQ(evolution_rule_progress(rule::PlaceCount{dirt, 1, 3, 0}, c), 2);
  // Here the place must be exactly 2, which fits turn 30 alone; second or better would give 3.
  EXPECT_EQ(evolution_rule_progress(rule::PlaceCount{{}, 1, 0, 2}, c), 1);
  EXPECT_EQ(evolution_rule_progress(rule::RaceList{{{1019}, {1020}}, 0, rule::RaceMode::win, 0}, c),
            2);
  EXPECT_EQ(evolution_rule_progress(rule::RaceList{{{1020}}, 2, rule::RaceMode::win, 0}, c), 0);
  EXPECT_EQ(evolution_rule_progress(rule::WinStreak{{{1019, 1020}}, 2}, c), 1);  // years 1 and 3
  // A win on turn 40 fills year 2 and joins years 1 and 3 into a streak of 3. It is appended out
  // of turn order, and the result may exceed the 2 asked for.
  f.state.race_history.push_back({40, 1, 1});
  EXPECT_EQ(evolution_rule_progress(rule::WinStreak{{{1019, 1020}}, 2}, f.context()), 3);
  EXPECT_FALSE(evolution_rule_progress(rule::Other{}, c));
}

TEST(EvolutionReadiness, CountsSkillsAsIfTheBaseSkillWereBought) {
  Fixture f;
  EvolutionContext c = f.context();
  EXPECT_EQ(skill_kind_count(c, 1), 1);
  // 200511 is not learned in the state, so the counts below see it through this assumption alone.
  c.assumed_skill = f.book.index_of(200511);
  c.assume_learned = true;
  EXPECT_EQ(skill_kind_count(c, 1), 1);  // it replaces its learned lower tier
  EXPECT_EQ(skill_kind_count(c, 8), 1);
  EXPECT_TRUE(skills_owned_any(c, {200511}));
  EXPECT_FALSE(skills_owned_any(c, {999}));
}

TEST(EvolutionReadiness, JudgesCatalogueConditionsAndFallsBackOnTheGamesCounts) {
  Fixture f;
  GmWorldModel world;
  // The shipped catalogue's first condition asks for 600 speed.
  f.state.snapshot.stats[0] = 599;
  EXPECT_FALSE(evolution_condition_ready(world, f.book, f.state, 10010111));
  f.state.snapshot.stats[0] = 600;
  EXPECT_TRUE(evolution_condition_ready(world, f.book, f.state, 10010111));
  EXPECT_FALSE(evolution_condition_ready(world, f.book, f.state, 1));
  // The same condition held two lines earlier with the book passed in; without a book the check
  // answers no.
  EXPECT_FALSE(evolution_condition_check(world, f.state)(10010111));  // no skill book in the world
  career::RaceFilter filter;
  EXPECT_TRUE(race_filter_match(filter, 10, RaceFacts{}, 1));
  filter.grades = {100};
  // The grade fits, but the race id is 0. A filter that asks for something refuses such facts,
  // while the empty filter accepted even blank ones.
  EXPECT_FALSE(race_filter_match(filter, 10, RaceFacts{0, 100, 1600, 1, 0, 0}, 1));
}

TEST(EvolutionReadiness, TheShippedCatalogueReadsIntoItsTypedRulesAndIndexes) {
  const auto parsed = evolution_catalogue_parse();
  ASSERT_TRUE(parsed.ok()) << parsed.error();
  // Without entries the loop below would check nothing and still pass.
  EXPECT_FALSE(parsed->evolutions.empty());
  for (std::size_t i = 0; i < parsed->evolutions.size(); ++i) {
    const career::EvolutionEntry& e = parsed->evolutions[i];
    // Since every entry must find its own position, no two entries can evolve into the same skill.
    EXPECT_EQ(parsed->evolution_by_skill.at(e.evolved_skill_id), i);
    const std::vector<std::size_t>& of_card = parsed->evolutions_by_card.at(e.card_id);
    // The lists hold positions, so the projection compares the rank of the entries and, where
    // ranks are equal, the evolved skill's id.
    EXPECT_TRUE(std::ranges::is_sorted(of_card, {}, [&](std::size_t k) {
      return std::pair(parsed->evolutions[k].rank, parsed->evolutions[k].evolved_skill_id);
    }));
    for (const auto& group : e.condition_groups) {
      for (const i64 id : group) EXPECT_TRUE(parsed->conditions.contains(id)) << id;
    }
  }
  EXPECT_EQ(&evolution_catalogue(), &evolution_catalogue());  // read once
}

}  // namespace
}  // namespace velmor::engines
