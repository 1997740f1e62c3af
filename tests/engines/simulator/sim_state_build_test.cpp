/*
 * Builds simulator states from snapshots and checks what is derived on the way: route turns and
 * targets, facility points, skills, running style, outings and drawn races. sim_state_build
 * combines three sources: the world's model and tables, the caller's context and the snapshot
 * itself. Where sources overlap, the context comes first, as with the running style and the deck
 * tables. Empty inputs are valid too and still give a state with the final turn 78 reserved.
 */
#include "engines/simulator/sim_state_build.h"
#include "engines/gm_world/gm_world_model.h"
#include "engines/sim_data/race_tables.h"
#include "engines/skill_book/skill_book.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

SimWorld world_with_routes() {
  GmWorldModel model;
  // Races 1 and 2 share turn 12, which must appear once in the result. Turn 80 must not appear at
  // all, and 78 is added even without a route.
  model.route_race_turns = {{1, 12}, {2, 12}, {3, 30}, {4, 80}};
  model.route_races[3] = {30, 3, 17, 2000, 100, true};
  model.route_type3_goals[2] = {12, 3000};
  SkillBook book;
  book.group_rarities = {{100, 1}, {200, 1}};
  SkillBookSkill fast;
  fast.id = 500;
  fast.raises_velocity = true;
  SkillBookSkill slow;
  slow.id = 600;
  book.skills = {fast, slow};
  model.skill_book = std::make_shared<const SkillBook>(book);
  SimWorld world;
  world.model = std::make_shared<const GmWorldModel>(std::move(model));
  return world;
}

TEST(SimStateBuild, ReadsTheRouteLevelsAndSkillsOfTheSnapshot) {
  SimSnapshot s;
  s.turn = 10;
  s.route_race_ids = {1, 2, 3, 4};
  // Levels are held to 1 to 5, so 0 becomes 1 and 7 becomes 5. Facility points follow as 30 per
  // level above the first: level 5 gives 120, level 3 gives 60.
  s.training_levels = {0, 7, 3, 1, 2};
  // Skill 999 is not in the book and is dropped. Skill 500 is learned and raises velocity, which
  // makes the bonus total 1.
  s.skills = {{500, 1}, {999, 1}};
  // The hint level of 9 is cut to 5 and stored at position 1, where the book lists group 200.
  s.skill_tips = {{200, 1, 9}};
  s.chara_effect_ids = {7};
  SimBuildContext context;
  context.disabled_skills = {12345};
  const SimState state = sim_state_build(world_with_routes(), context, s);
  EXPECT_EQ(state.no_placement_turns, (std::vector<i64>{12, 30, 78}));
  ASSERT_EQ(state.target_races.size(), 1u);
  EXPECT_EQ(state.target_races[0], (TargetRaceEntry{30, 3, 17, 2000, 100, 1}));
  EXPECT_EQ(state.fan_targets, (std::vector<FanTarget>{{12, 3000}}));
  EXPECT_EQ(state.snapshot.training_levels, (std::array<i64, 5>{1, 5, 3, 1, 2}));
  EXPECT_EQ(state.facility_points, (std::array<i64, 5>{0, 120, 60, 0, 30}));
  EXPECT_EQ(state.skill_state.learned, (std::vector<u8>{1, 0}));
  EXPECT_EQ(state.skill_state.hint_levels, (std::vector<u8>{0, 5}));
  EXPECT_TRUE(state.skill_state.disabled.empty());  // no disabled id is in the book
  EXPECT_TRUE(state.skill_state.discount);
  EXPECT_EQ(state.skill_bonus_total, 1);
  EXPECT_EQ(state.rng_seed, 1u);

  const SimState bare = sim_state_build({}, {}, SimSnapshot{});
  EXPECT_EQ(bare.no_placement_turns, (std::vector<i64>{78}));
}

TEST(SimStateBuild, AReplyAloneTakesItsEventsFromTheWorldsPool) {
  EventOptionStats story;
  story.event_id = 501001501;
  EventPoolModel pool;
  pool.scheduled_turns = {{501, 7, false}};
  pool.scheduled_stories[501001501] = story;
  pool.cards[30001].chain = {story};
  // The model is copied within this statement, before the temporary world that owns it goes away.
  GmWorldModel model = *world_with_routes().model;
  model.events = std::make_shared<const EventPoolModel>(pool);
  SimWorld world;
  world.model = std::make_shared<const GmWorldModel>(std::move(model));
  SimSnapshot s;
  s.card_id = 100101;
  // Card 30001 has a chain in the pool and 30002 has no entry, so the second slot must end up with
  // an empty chain instead of an error.
  s.support_card_ids = {30001, 30002, 0, 0, 0, 0};
  const SimState state = sim_state_build(world, {}, s);
  ASSERT_TRUE(state.scenario_tables);
  ASSERT_EQ(state.scenario_tables->scheduled_events.size(), 1u);
  EXPECT_EQ(state.scenario_tables->scheduled_events[0].turn, 7);
  EXPECT_EQ(state.scenario_tables->deck_events[0].chain.size(), 1u);
  EXPECT_TRUE(state.scenario_tables->deck_events[1].chain.empty());

  SimBuildContext context;  // the deck's own tables, when the caller has them, stand
  // These tables are empty while the pool has a scheduled story, so an empty result proves that
  // the caller's tables were used and not merged with the pool.
  context.deck_tables = std::make_shared<const SimDeckTable>();
  EXPECT_TRUE(sim_state_build(world, context, s).scenario_tables->scheduled_events.empty());
  EXPECT_FALSE(sim_state_build(world_with_routes(), {}, s).scenario_tables) << "no event pool";
}

// The highest aptitude wins, and a tie goes to the earlier style: {6, 7, 7, 7} gives 2. Aptitudes
// count only when no style is set; a style in the snapshot goes before them, and one in the
// context goes before both.
TEST(SimStateBuild, RunsTheStyleSheSuitsBest) {
  struct Row {
    std::array<i64, 4> aptitudes;  // nige, senko, sashi, oikomi
    i64 style;
  };
  for (const Row& r :
       {Row{{5, 5, 5, 6}, 4}, Row{{6, 7, 7, 7}, 2}, Row{{8, 5, 5, 5}, 1}, Row{{5, 5, 7, 5}, 3}}) {
    SimSnapshot s;
    s.proper_running_style_nige = r.aptitudes[0];
    s.proper_running_style_senko = r.aptitudes[1];
    s.proper_running_style_sashi = r.aptitudes[2];
    s.proper_running_style_oikomi = r.aptitudes[3];
    EXPECT_EQ(sim_state_build({}, {}, s).running_style, r.style);
  }
  SimSnapshot chosen;
  chosen.race_running_style = 3;
  SimBuildContext preset;
  preset.running_style = 1;
  EXPECT_EQ(sim_state_build({}, {}, chosen).running_style, 3);
  EXPECT_EQ(sim_state_build({}, preset, chosen).running_style, 1);
}

TEST(SimStateBuild, PalCardsKeepTheOutingsTheirStoryLeaves) {
  SimSnapshot s;
  s.support_card_ids = {10001, 0, 30081, 30137, 0, 0};
  // Targets 3 and 4 are deck positions counted from 1, so they belong to cards 30081 and 30137 at
  // indexes 2 and 3.
  s.eval_target_ids = {3, 4};
  s.evaluations = {60, 20};
  s.eval_is_outing = {true, false};
  s.outing_steps = {3, 0};
  SimBuildContext context;
  // Index 3 asks for a bond of 50. Card 30137 has 20, so its stage stays 0, while 30081 with 60
  // meets its threshold of 0.
  context.bond_thresholds = {0, 0, 0, 50};
  const SimState state = sim_state_build({}, context, s);
  EXPECT_EQ(state.pal_outings_left, (std::array<i64, 6>{0, 0, 4, 5, 0, 0}));
  EXPECT_EQ(state.card_unlocked, (std::array<u8, 6>{0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(state.card_stage, (std::array<u8, 6>{0, 0, 1, 0, 0, 0}));  // 30137's bond is short
}

TEST(SimStateBuild, UnderTheRaceRulesTheRouteAndItsDrawnRaces) {
  RaceTables tables;
  ProgramRow a;
  a.id = 1;
  // Both programmes share random group 9 and turn 20, so one of them is drawn and a single pair
  // results. Building again gives the same pair, since the draw depends on the seed.
  a.random_group = 9;
  ProgramRow b = a;
  b.id = 2;
  tables.programs = {a, b};
  tables.program_index = {{1, 0}, {2, 1}};
  tables.programs_by_turn[20] = {0, 1};
  // Both routes are for character 10, from card 1001, and tie on priority. Route 4 has the lower
  // id and brings race set 40, so target 11 stays and target 12 of set 70 is left out. The finale
  // comes in without belonging to either set.
  tables.routes = {{7, 0, 10, 70, 0, 1}, {4, 0, 10, 40, 0, 1}};
  RouteTarget own;
  own.id = 11;
  own.race_set = 40;
  own.scenario_group = 100;
  own.turn = 30;
  RouteTarget other = own;
  other.id = 12;
  other.race_set = 70;
  RouteTarget finale;
  finale.id = 13;
  finale.scenario_group = 5;
  finale.turn = 78;
  tables.route_races = {{11, own}, {12, other}, {13, finale}};
  SimWorld world;
  world.modelled = rule_bit::races;
  world.races = std::make_shared<const RaceTables>(tables);
  SimSnapshot s;
  s.card_id = 1001;
  SimBuildContext context;
  // Continues are held to 0 to 3: 5 gives three clocks, and the -1 below gives none.
  context.race_continues = 5;
  const SimState state = sim_state_build(world, context, s);
  ASSERT_EQ(state.targets.size(), 2u);
  EXPECT_EQ(state.targets[0].id, 11);  // route 4 wins the tie of priority by its id
  EXPECT_EQ(state.targets[1].id, 13);
  EXPECT_EQ(state.no_placement_turns, (std::vector<i64>{30, 78}));
  EXPECT_EQ(state.retries_left, 3);
  ASSERT_EQ(state.scheduled_pairs.size(), 1u);
  EXPECT_EQ(state.scheduled_pairs[0].turn, 20);
  EXPECT_EQ(sim_state_build(world, context, s).scheduled_pairs, state.scheduled_pairs);
  context.race_continues = -1;
  EXPECT_EQ(sim_state_build(world, context, s).retries_left, 0);
}

}  // namespace
}  // namespace velmor::engines
