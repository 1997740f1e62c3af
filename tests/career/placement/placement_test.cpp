/*
 * Checks how raw race rows become a calendar and how career goals are turned into a list of races
 * to enter. Small builders make the rows and run the planner with one fixed set of aptitudes, so a
 * case differs only in its goals, races and options. Most scenarios surround the expected picks
 * with near misses, each of which breaks a single rule such as turn, grade, aptitude, fans or
 * season. The last test draws random calendars and checks rules that hold for every plan instead
 * of exact picks.
 */
#include <random>

#include "career/placement/placement_planner.h"
#include "core/json/json.h"
#include "data/routes/calendar.h"
#include "support/support.h"

namespace velmor::career {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Turf and mile at 7 pass the planner's normal aptitude bar, long at 5 passes only once the bar is
// relaxed, and dirt at 1 stays out in these tests.
const AptitudeGrades kTurfMiler = {{"turf", 7}, {"dirt", 1}, {"mile", 7}, {"long", 5}};

// A turf mile whose program id is its turn, unless `changes` says otherwise.
DynValue race(i64 turn, std::string_view grade, i64 fans, const DynObject& changes = {}) {
  DynObject row{{"turn", turn},
                {"program_id", turn},
                {"name", fmt::format("Cup {}", turn)},
                {"grade", grade},
                {"terrain", "Turf"},
                {"distance", "Mile"},
                {"fans", fans},
                {"month", data::month_of_turn(turn)}};
  // Changes win over the defaults, but the month was already taken from the turn argument, so a
  // changed "turn" would leave it behind. The default name follows the turn too: two races on one
  // turn need different names, or the calendar merges them into one.
  row.update(changes);
  return row;
}

PlacementPlan plan(const DynValue& objectives, const DynArray& rows,
                   const PlacementOptions& options = {}) {
  return plan_race_placement(objectives.items(), calendar_build(rows), kTurfMiler, options);
}

std::vector<i64> turns_of(const PlacementPlan& plan) {
  std::vector<i64> turns;
  for (const DynValue& entry : plan.entries) turns.push_back(py_int(entry["turn"]));
  return turns;
}

// Rows merge when turn and name agree: "12" and 12 are the same turn, and name_en "A" is used
// before name "x". The unreadable grade_raw "x" leaves the trimmed text grade to decide, and the
// numeric distance 1600 gives no distance axis. Rows without a usable turn or without a program id
// are dropped, and the result is ordered by turn, so turn 12 comes before 30.
TEST(RaceCalendar, MergesProgramsOfOneRaceAndDerivesWhatPlannersCompare) {
  const auto calendar = calendar_build(R"([
    {"turn": 30, "program_id": 1, "name": "B", "grade_raw": 250, "grade": "G1", "distance": 1600},
    {"turn": "12", "program_id": 2, "name_en": "A", "name": "x", "grade_raw": "x",
     "grade": " pre-op ", "distance": " Middle ", "terrain": "Turf", "race_instance_id": 7},
    {"turn": 12, "program_id": 3, "name": "A", "fans": "never read"},
    {"turn": "soon", "program_id": 4}, {"turn": 5}])"_json.items());
  ASSERT_EQ(calendar.size(), 2);
  EXPECT_THAT(calendar[0].program_ids, ElementsAre(2, 3));
  EXPECT_EQ(calendar[0].grade_rank, 1);
  EXPECT_EQ(calendar[0].dist_axis + " " + calendar[0].surf_axis, "medium turf");
  EXPECT_EQ(calendar[0].race_id, 7);
  EXPECT_EQ(calendar[1].grade_rank, 0);
  EXPECT_EQ(calendar[1].dist_axis, "");
}

TEST(RaceCalendar, ReadsStoredRecordsStrictly) {
  // A complete stored record goes first and the varied one second. In that company a row without
  // program_ids is an error, while the raw rows of the test above may leave it out.
  const DynValue record =
      R"({"program_id": 1, "program_ids": [1], "turn": 9, "grade_rank": 5, "fans": 10})"_json;
  const std::pair<const char*, const char*> cases[] = {
      {R"([2, [2], 0, 0, 3, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, "mile", null, 5])", "no error"},
      {R"([2, [2], 0, 0, 3, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, "mile", null])", "invalid length 17"},
      {R"({"program_id": 2, "turn": 3})", "missing field `program_ids`"},
      {R"({"program_id": 2.0})", "invalid type: 2.0, expected i64"}};
  for (const auto& [second, error] : cases) {
    const DynArray rows{record, json_loads_value(second)};
    EXPECT_THAT(error_of([&] { calendar_build(rows); }), HasSubstr(error));
  }
}

TEST(Placement, AFanGoalTakesTheRichestOpenRacesUntilItIsReached) {
  const DynValue goals = R"([
    {"kind": "fan_count", "turn": 40, "fans": 30000},
    {"kind": "race_placement", "turn": 30, "race": {"name": "Oaks", "program_id": 30}}])"_json;
  // The near misses in order: the goal race's name on another turn, one fan more than the 10,000
  // held, a long race, a summer turn, and a turn after the goal's turn 40.
  const DynArray rows{race(6, "G1", 90000, {{"name", "Oaks"}}),
                      race(20, "G1", 90000, {{"need_fan_count", 10001}}),
                      race(21, "G1", 90000, {{"distance", "Long"}}),
                      race(38, "G1", 90000),
                      race(41, "G1", 90000),
                      race(30, "G2", 5000, {{"name", "Oaks"}}),
                      race(32, "G3", 7000),
                      race(28, "G3", 7000),
                      race(34, "G2", 8000)};
  const PlacementPlan met = plan(goals, rows, {.current_fans = 10000});
  // The start of 10,000 and the Oaks' 5,000 leave 15,000 to find. Turn 34 brings 8,000 and one
  // 7,000 race completes it exactly; of the equal races on turns 28 and 32 the earlier is taken.
  EXPECT_THAT(turns_of(met), ElementsAre(28, 34));
  EXPECT_THAT(met.notes, ElementsAre("Reach 30,000 fans: 2 race(s) selected."));
  EXPECT_FALSE(met.entries[0].contains("place_within"));

  // Without starting fans all the open races together give 5,000 + 8,000 + 7,000 + 7,000 = 27,000,
  // so the plan warns about the gap.
  EXPECT_EQ(plan(goals, rows).warnings, R"([{"goal": "Selected to meet Reach 30,000 fans goal",
      "reason": "projected 27,000 < 30,000 fans by turn 40; no more A+ non-summer races available."
      }])"_json.items());
}

TEST(Placement, AWinGoalCountsPastAndBookedRacesSinceThePreviousGoal) {
  const DynValue goals = R"([{"kind": "finale_round", "turn": 24},
    {"kind": "win_races", "turn": 48, "min_grade": "G2", "_raw": {"condition_value_2": 3}}])"_json;
  const DynArray rows{race(20, "G1", 9), race(30, "G1", 1), race(33, "G1", 1), race(42, "G2", 1),
                      race(44, "G2", 5), race(45, "G3", 9), race(46, "G1", 4)};
  // The previous goal on turn 24 opens the window at 25, so the win on turn 20 does not count.
  // Turn 30 was won and turn 42 is booked, which makes two of three; turn 33 was only a second
  // place.
  PlacementOptions options{.booked_races = {{42, 42}},
                           .race_history = {{20, 20, 1}, {30, 30, 1}, {33, 33, 2}},
                           .done_turn = 34};
  const PlacementPlan one_more = plan(goals, rows, options);
  // Turn 44 beats turn 46 on fans, 5 against 4, although 46 is the higher grade; turn 45 is below
  // G2.
  EXPECT_THAT(turns_of(one_more), ElementsAre(44));
  EXPECT_EQ(one_more.entries[0]["selected_label"],
            "Selected to meet 'win (1st) in 3 G2 races' goal");
  EXPECT_THAT(one_more.notes,
              ElementsAre("win (1st) in 3 G2 (turns 25-48): 2 from goal races + 1 selected."));

  // One win beyond the goal's three brings in the next best race, turn 46.
  options.extra_win_races = 1;
  EXPECT_THAT(turns_of(plan(goals, rows, options)), ElementsAre(44, 46));
}

TEST(Placement, FanRacesOpenAWinGoalsRaceOnlyWithTheFallback) {
  const DynValue goals = R"([{"kind": "win_races", "turn": 30, "count": 1}])"_json;
  // The two OP races give 1,500 + 1,000 = 2,500 fans, exactly what the G1 on turn 28 asks for.
  // Without a min_grade the goal counts G1 wins.
  const DynArray rows{race(18, "OP", 1500), race(20, "OP", 1000),
                      race(28, "G1", 9000, {{"need_fan_count", 2500}})};
  EXPECT_EQ(plan(goals, rows).warnings.at(0)["reason"],
            "only 0/1 G1 races reachable in turns 1-30 at A+ aptitude (need better "
            "parents/aptitude).");
  const PlacementPlan filled = plan(goals, rows, {.fan_fill_fallback = true});
  EXPECT_THAT(turns_of(filled), ElementsAre(18, 20, 28));
  EXPECT_EQ(filled.entries[2]["place_within"], 1);
}

TEST(Placement, AnAlternativeGoalRaceBringsNoFansAndBarsNoName) {
  const DynValue goals = R"([
    {"kind": "race_placement", "turn": 30, "race": {"name": "Cup 50"}, "fans_first": 9000,
     "_raw": {"determine_race_for_generate": 99}},
    {"kind": "race_placement", "turn": 30, "race": {"name": "Derby"}, "fans_first": 0},
    {"kind": "fan_count", "turn": 60, "fans": 100}])"_json;
  // Counting the 9,000 fans of the alternative race would meet the last goal with no pick at all,
  // and barring its name would rule out Cup 50. Turn 30 is already taken by the Derby.
  EXPECT_THAT(turns_of(plan(goals, {race(30, "G1", 900), race(50, "G1", 100)})), ElementsAre(50));
}

TEST(Placement, ForcedG1sTakeOneRaceATurnAndSpareJuneAndSummer) {
  const PlacementPlan forced =
      plan(DynArray{},
           {race(36, "G1", 1), race(39, "G1", 1), race(45, "G2", 1), race(70, "G1", 1),
            race(70, "G1", 9, {{"name", "Other"}}), race(71, "G1", 1, {{"need_fan_count", 1}})},
           {.force_g1 = true});
  EXPECT_THAT(turns_of(forced), ElementsAre(70, 71));
  EXPECT_THAT(forced.notes, ElementsAre("Force G1s (parent farm): 2 extra G1 race(s) selected."));
}

TEST(Placement, ReachableRacesRelaxTheAptitudeUntilTheWinGoalsAreMet) {
  const DynValue goals = R"([{"kind": "win_races", "turn": 30, "count": 2}])"_json;
  const auto calendar =
      calendar_build(DynArray{race(20, "G1", 1), race(21, "G1", 1, {{"terrain", "Dirt"}}),
                              race(22, "G1", 5, {{"distance", "Long"}})});
  const ReachableRaces reachable = races_reachable(goals.items(), calendar, kTurfMiler, {});
  // One race at full aptitude is short of the two wins wanted, so the long race at 5 is let in;
  // the dirt race at 1 is not. With no aptitudes at all, the goal is reported as a shortfall.
  EXPECT_THAT(reachable.races, ElementsAre(TurnRace{20, 20}, TurnRace{22, 22}));
  EXPECT_THAT(reachable.shortfalls, IsEmpty());
  EXPECT_EQ(races_reachable(goals.items(), calendar, {}, {}).shortfalls.size(), 1);
}

TEST(Placement, EveryFanGoalIsReachedOrWarnedOfWithRacesThatCanBeEntered) {
  // The fixed seed makes a failing round repeat in the same build. Another compiler may evaluate
  // the arguments of race() in a different order and so draw other races.
  std::mt19937 random(7);
  const auto below = [&](unsigned limit) { return static_cast<i64>(random() % limit); };
  for (int round = 0; round < 200; ++round) {
    DynArray rows;
    for (i64 id = 1; id <= 60; ++id) {
      // About one race in five is a Maiden and one in four is on dirt, neither of which may be
      // picked. Unique names keep races on the same turn from being merged.
      rows.push_back(race(1 + below(72), below(5) ? "G3" : "Maiden", below(5000),
                          {{"program_id", id},
                           {"name", id},
                           {"terrain", below(4) ? "Turf" : "Dirt"},
                           {"need_fan_count", below(3) * 2000}}));
    }
    const PlacementOptions options{.done_turn = below(20), .current_fans = below(3000)};
    DynArray goals;
    for (const i64 turn : {25 + below(20), 50 + below(20)}) {
      goals.push_back(DynObject{{"kind", "fan_count"}, {"turn", turn}, {"fans", below(50000)}});
    }
    const PlacementPlan result = plan(goals, rows, options);

    // Fans held after the given turn, with a race on that turn included.
    const auto fans_by = [&](i64 turn) {
      i64 fans = options.current_fans;
      for (const DynValue& entry : result.entries) {
        if (py_int(entry["turn"]) <= turn) fans += py_int(entry["fans_first"]);
      }
      return fans;
    };
    i64 previous = options.done_turn;
    for (const DynValue& entry : result.entries) {
      const i64 turn = py_int(entry["turn"]);
      // Starting from done_turn, this demands strictly rising turns: no pick in the past and no
      // two on one turn.
      ASSERT_GT(turn, std::exchange(previous, turn));
      // Only fans earned before the turn count, since a race cannot pay for its own entry.
      ASSERT_LE(py_int(entry["need_fan_count"]), fans_by(turn - 1));
      ASSERT_TRUE(entry["terrain"] == "Turf" && entry["grade"] == "G3");
      ASSERT_TRUE(entry["month"] != 7 && entry["month"] != 8);
    }
    for (const DynValue& goal : goals) {
      const bool warned = std::ranges::any_of(result.warnings, [&](const DynValue& warning) {
        // The semicolon ends the number, so a goal's turn cannot match the start of a longer one.
        return contains(warning["reason"].text(), fmt::format("by turn {};", goal["turn"]));
      });
      ASSERT_TRUE(warned || fans_by(py_int(goal["turn"])) >= py_int(goal["fans"]));
    }
  }
}

}  // namespace
}  // namespace velmor::career
