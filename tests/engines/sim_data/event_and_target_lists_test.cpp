/*
 * Checks the lookups that turn route targets, event tables and race tables into the small facts
 * used around a career turn. Inputs are built by hand or parsed from a short JSON text, and each
 * query is compared with a full expected value. The event classification test depends on earlier
 * queries: the deck lists and the trainee pool come from the model first and are then passed in
 * with the event id.
 */
#include "core/json/json.h"
#include "engines/sim_data/event_choice_context.h"
#include "engines/sim_data/event_pool_queries.h"
#include "engines/sim_data/race_facts.h"
#include "engines/sim_data/target_lists.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

RouteRace target(RouteCondition kind, i64 turn, i64 value = 0, i64 restrict_gain = 0) {
  RouteRace race;
  race.condition_kind = static_cast<i64>(kind);
  race.turn = turn;
  race.condition_value = value;
  race.restrict_gain_id = restrict_gain;
  return race;
}

TEST(TargetLists, ListOpenRaceTurnsAndFanTargets) {
  // Turn 78 is in the list even when there are no targets.
  EXPECT_EQ(open_target_turns({}), (std::vector<i64>{78}));
  EXPECT_TRUE(fan_target_list({}).empty());
  using enum RouteCondition;
  const std::vector<RouteRace> targets = {
      target(race, 30),           target(race, 12),       target(race, 30),
      target(race, 78),           target(race, 80),       target(race, 50, 0, 106211811),
      target(fans, 60, 5000),     target(fans, 40, 3000), target(fans, 40, 2000),
      target(graded_results, 20), target(other, 22)};
  // The repeated turn 30 is merged, 80 lies past 78, and turn 50 is left out because it carries a
  // gain restriction.
  EXPECT_EQ(open_target_turns(targets), (std::vector<i64>{12, 30, 78}));
  // Ordered by turn and then by fans, so both targets of turn 40 stay, 2000 before 3000.
  EXPECT_EQ(fan_target_list(targets),
            (std::vector<std::pair<i64, i64>>{{40, 2000}, {40, 3000}, {60, 5000}}));
}

// The number of choices and the number of options are set separately. An option listed in
// empty_options exists but has no outcomes, which is what makes it count as not modelled.
EventOptionStats stats_with(i64 choices, std::vector<int> empty_options, int options) {
  EventOptionStats stats;
  stats.event_id = 501001101;
  stats.choices = choices;
  for (int k = 1; k <= options; ++k) {
    EventOption option{k, {}};
    if (std::find(empty_options.begin(), empty_options.end(), k) == empty_options.end()) {
      option.outcomes.emplace_back();
    }
    stats.options.push_back(option);
  }
  return stats;
}

TEST(EventChoiceContext, MarksTheOptionsWithModelledOutcomes) {
  // Seven choices are cut to the five the fixed array can hold.
  const auto seven = event_choice_context(3, stats_with(7, {}, 7), 0);
  EXPECT_EQ(seven.option_count, 5);
  EXPECT_EQ(seven.option_modelled, (std::array<bool, 5>{true, true, true, true, true}));
  const auto gap = event_choice_context(3, stats_with(3, {2}, 3), 0);
  EXPECT_EQ(gap.option_modelled, (std::array<bool, 5>{true, false, true, false, false}));
  // A last argument other than 0 replaces the event's own count: 2 instead of 4, and options 3 and
  // 4 are no longer marked although they have outcomes.
  const auto told = event_choice_context(4, stats_with(4, {}, 4), 2);
  EXPECT_EQ(told.option_count, 2);
  EXPECT_EQ(told.option_modelled, (std::array<bool, 5>{true, true, false, false, false}));
  EXPECT_EQ(told.event_class, 4);
  EXPECT_EQ(event_choice_context(3, stats_with(0, {}, 0), 0).option_count, 0);

  RaceEventTable table;
  table.events[709] = stats_with(2, {}, 2);
  // Both options have outcomes, but for race events the marks come from this set, so option 1
  // stays unmarked.
  table.modelled_options = {{709, 2}};
  EXPECT_EQ(race_event_choice_context(table, 1, 708, 0).source_mark, kEventNotInTable);
  const auto race = race_event_choice_context(table, 501001709, 709, 0);
  // The context carries the full id passed in, not the one stored in the stats.
  EXPECT_EQ(race.event_id, 501001709);
  EXPECT_EQ(race.event_class, kRaceEventClass);
  EXPECT_EQ(race.option_modelled, (std::array<bool, 5>{false, true, false, false, false}));
}

TEST(EventPoolQueries, ListAndClassifyACareersEvents) {
  auto built = event_pool_model(json_loads_value(R"({
    "support": {"stories": {"830137001": {}, "801001001": {}, "801001003": {}},
                "cards": {"30137": {"chain": [830137001], "chara": [801001001]}}},
    "trainee_random": {"stories": {"501001501": {}}, "generic": {"515": {}},
                       "pool_card": {"100101": [501001501]}},
    "scheduled": {"turns": {"300": [40, 1], "101": [25, 0]}, "stories": {"501001101": {}},
                  "generic": {"300": {"rule": 1}}}})"));
  ASSERT_TRUE(built.ok()) << built.error();
  const EventPoolModel& model = *built;
  EXPECT_EQ(trainee_event_pool(model, 100101).size(), 1U);
  EXPECT_EQ(trainee_event_pool(model, 100201).size(), 1U);  // the generic list
  const auto scheduled = scheduled_events_for(model, 100101);
  ASSERT_EQ(scheduled.size(), 2U);
  // The generic event 300 gets the trainee's own id, with 1001 from card 100101 in the middle: 50,
  // 1001, 300.
  EXPECT_EQ(scheduled[1].stats.event_id, 501001300);
  EXPECT_EQ(scheduled[1].turn, 40);
  EXPECT_TRUE(scheduled[1].rule);
  // Two cards with an id are given but six lists come back; an unknown card yields empty lists at
  // its position, so positions still match the deck.
  const auto deck = deck_event_lists(model, {30137, 99999, 0, 0});
  ASSERT_EQ(deck.size(), 6U);
  EXPECT_EQ(deck[0].chain.size(), 1U);
  EXPECT_TRUE(deck[1].chain.empty());
  const auto pool = trainee_event_pool(model, 100101);
  // 501001515 is a generic event outside this card's pool, hence -1 for its place. 801001003 has a
  // story that no card in the deck lists and gets no class, while 801001002 has no story at all
  // and falls under other support.
  const std::pair<i64, std::optional<EventClass>> cases[] = {
      {830137001, EventClass{EventListClass::chain, 0, 0}},
      {801001001, EventClass{EventListClass::chara, 0, 0}},
      {501001501, EventClass{EventListClass::trainee_random, 0, 0}},
      {501001515, EventClass{EventListClass::trainee_random, 0, -1}},
      {501001508, std::nullopt},
      {501001300, EventClass{EventListClass::scheduled, 0, 1}},
      {501001107, EventClass{EventListClass::scheduled, 0, 2}},
      {830137002, EventClass{EventListClass::other_support, 0, 0}},
      {801001002, EventClass{EventListClass::other_support, 0, 0}},
      {801001003, std::nullopt},
  };
  for (const auto& [id, expected] : cases) {
    EXPECT_EQ(event_classify(model, id, deck, pool), expected) << id;
  }
}

TEST(RaceFacts, GiveTheProgrammesRaceAndTrack) {
  RaceTables tables;
  tables.programs = {
      ProgramRow{.id = 7, .perm = 5, .grade = 100, .distance = 2400, .ground = 1, .race_id = 1001},
      ProgramRow{.id = 8, .perm = 1, .race_id = 1002}};
  // Maps a programme id to its position in the list above, so the two must be kept in step.
  tables.program_index = {{7, 0}, {8, 1}};
  RaceTrackRows tracks;
  // Keyed by race id, not by programme id: 1002 is the race of programme 8.
  tracks.race_track_by_id[1002] = {10006, 3};
  EXPECT_EQ(race_facts(tables, 9, tracks), std::nullopt);
  // Race 1001 has no track row, which leaves both track fields at 0 instead of failing the lookup.
  EXPECT_EQ(race_facts(tables, 7, tracks), (RaceFacts{1001, 100, 2400, 1, 0, 0}));
  EXPECT_EQ(race_facts(tables, 8, tracks)->race_track_id, 10006);
  EXPECT_EQ(race_facts(tables, 8, tracks)->track_group, 3);
}

}  // namespace
}  // namespace velmor::engines
