/*
 * Covers two layers of filling free turns with races: choosing turns under a limit on races in a
 * row, and choosing which race to run on each turn. The first tests pass plain maps of turns to
 * the pickers. The fixture then builds a small race map and runs the whole fill on it, writing
 * each pick as turn:program so that a plan reads as one line. Tests change the entered races or
 * aptitudes before they call the fill.
 */
#include "career/placement/race_fill.h"

#include "career/placement/race_turn_picks.h"
#include "data/routes/calendar.h"
#include "data/routes/route_tables.h"
#include "support/support.h"

namespace velmor::career {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The number of G1s counts before value: turns 11 to 13 with three G1s beat any set that holds the
// plain race worth 500. A value of 0 is still worth taking, a negative one is not. Forced races
// that already break the rule are left alone, and a free turn away from them is still filled.
TEST(RaceTurnPicks, ThreeInARowMustAllBeG1) {
  const CandidateRace plain{.value = 500};
  const CandidateRace g1{.value = 1, .g1 = true};
  const struct {
    std::map<i64, bool> forced;
    std::map<i64, CandidateRace> candidates;
    std::set<i64> chosen;
  } cases[] = {
      {{}, {}, {}},
      {{}, {{10, {0}}, {20, {-1}}}, {10}},
      {{{10, false}, {11, false}}, {{12, g1}}, {}},
      {{{13, true}, {14, false}}, {{12, g1}}, {}},
      {{{10, true}, {11, true}}, {{12, g1}}, {12}},
      {{}, {{10, plain}, {11, plain}, {12, plain}}, {10, 11}},
      {{}, {{10, plain}, {11, g1}, {12, g1}, {13, g1}}, {11, 12, 13}},
      {{{5, false}, {6, false}, {7, false}}, {{7, g1}, {9, plain}}, {9}},
      {{}, {{10, plain}, {11, plain}, {13, plain}, {14, plain}}, {10, 11, 13, 14}},
  };
  for (const auto& c : cases) EXPECT_EQ(pick_race_turns_g1_first(c.forced, c.candidates), c.chosen);
}

TEST(RaceTurnPicks, ARunWithAChosenRaceStaysWithinTheCap) {
  const std::map<i64, i64> three = {{10, 100}, {11, 100}, {12, 100}};
  // With a cap of 1 the equal races leave a gap at turn 11; with 2 the earlier pair wins. Forced
  // turns count towards the cap from either side, so turn 12 is closed both after 10-11 and before
  // 13-14.
  EXPECT_THAT(pick_race_turns_capped({}, three, 1), ElementsAre(10, 12));
  EXPECT_THAT(pick_race_turns_capped({}, three, 2), ElementsAre(10, 11));
  EXPECT_THAT(pick_race_turns_capped({10, 11}, {{12, 500}}, 2), IsEmpty());
  EXPECT_THAT(pick_race_turns_capped({13, 14}, {{12, 500}}, 2), IsEmpty());
  EXPECT_THAT(pick_race_turns_capped({1, 2, 3}, {{5, 0}, {8, -1}}, 2), ElementsAre(5));
}

class RaceFill : public testing::Test {
 protected:
  RaceFill() {
    hold(1, {12}, "", 0);
    hold(2, {10}, "G1", 9000);
    hold(3, {20, 44}, "G2", 3000);
    hold(4, {20}, "G2", 5000);
    hold(5, {21}, "OP", 9000);
    hold(6, {30, 54}, "G1", 100);
    hold(7, {30}, "G1", 9000);
    hold(8, {38}, "G3", 100);
    hold(9, {31}, "G1", 9000, 2);
    hold(10, {74}, "G1", 9000);
  }

  void hold(i64 program, const std::vector<i64>& turns, const char* grade, i64 fans,
            i64 ground = 1) {
    races_.program.set(program, DynObject{{"ground", ground}, {"distance", 2000}});
    races_.grade_by_program[program] = grade;
    races_.fans_by_program[program] = fans;
    for (const i64 turn : turns) {
      // The key joins career year and program: program 7 on turn 30, in year 2, is stored as
      // 200007.
      races_.meta.set(data::career_year_of(turn) * 100'000 + program,
                      race_turn_record(turn, program));
    }
  }

  static std::string text_of(const std::vector<RaceFillPick>& picks) {
    std::vector<std::string> words;
    for (const auto& pick : picks)
      words.push_back(fmt::format("{}:{}", pick.turn, pick.program_id));
    return join(words, " ");
  }

  std::string farm(const RaceFillScope& scope = {}, std::string_view mode = "career") const {
    return text_of(
        race_plan_fill(races_, aptitudes_, 100101, entered_, scope, fan_farm_turn_rules(mode)));
  }

  data::RaceMap races_;
  DynValue aptitudes_ = R"({"100101": [7, 1, 1, 1, 6, 1]})"_json;
  DynArray entered_ = {race_turn_record(12, 1)};
};

TEST_F(RaceFill, TakesTheBestSuitableGradedRaceOfEachFreeTurnAfterTheDebut) {
  // Turn 10 lies before the debut entered on turn 12, turn 21 is ungraded OP and turn 31 is on
  // ground 2. The "it" rules also open turn 38. With no entry the debut is unknown and turn 10
  // opens, until the anchor program marks it again.
  EXPECT_EQ(farm(), "20:4 30:7 44:3 54:6");
  EXPECT_EQ(farm({}, "it"), "20:4 30:7 38:8 44:3 54:6");
  entered_.clear();
  EXPECT_EQ(farm(), "10:2 20:4 30:7 44:3 54:6");
  EXPECT_EQ(farm({.anchor_program_id = 1}), "20:4 30:7 44:3 54:6");
}

TEST_F(RaceFill, AnExcludedProgramMakesRoomAndAnExcludedRaceEmptiesItsTurn) {
  // Excluding program 4 lets program 3 have turn 20. Excluding the race 200007 closes turn 30
  // altogether, although program 6 also runs then. Entries that name no race are ignored.
  EXPECT_EQ(farm({.exclusions = R"([4, "200007", "x", -3])"_json}), "20:3 44:3 54:6");
}

TEST_F(RaceFill, KeepsClearOfEnteredRaces) {
  // Without a turn, the year and program still identify turn 54. The entries on 21 and 22 then
  // rule out turn 20, which would make three in a row.
  entered_.push_back(R"({"turn": null, "year": 3, "program_id": 6})"_json);
  entered_.push_back(race_turn_record(21, 5));
  entered_.push_back(race_turn_record(22, 5));
  EXPECT_EQ(farm(), "30:7 44:3");
}

TEST_F(RaceFill, TheObjectivesStandInForUnknownAptitudes) {
  aptitudes_ = {};
  EXPECT_EQ(farm(), "");
  EXPECT_EQ(farm({.objectives = {race_turn_record(31, 9)}}), "31:9");
}

TEST_F(RaceFill, TheG1FillTakesTheFirstG1OfEachTurnInItsYears) {
  // On turn 30 program 6 is taken over program 7 in spite of fewer fans, 100 against 9,000, and
  // turn 54 falls outside years 1 and 2.
  EXPECT_EQ(fill_pairs_to_rows(g1_fill_pick(races_, aptitudes_, 100101, entered_, {1, 2}, {})),
            R"([{"year": 1, "program_id": 2}, {"year": 2, "program_id": 6}])"_json.items());
}

}  // namespace
}  // namespace velmor::career
