/*
 * Checks which race the advisor picks for a turn, and why, from small hand-made race tables. Each
 * case fills the tables with a few programs, adds objectives, bookings or settings, and asks about
 * a turn with a given list of offered races. A result of 0 means no race. The advisor and the
 * fixture share one set of tables, while the advisor's own state carries refusals, the maiden flag
 * and already logged lines from one question to the next, so the order of calls within a case
 * matters.
 */
#include "career/races/career_race_advisor.h"
#include "career/races/race_options.h"
#include "career/races/race_schedule.h"
#include "data/routes/calendar.h"
#include "data/routes/route_tables.h"
#include "support/support.h"

namespace velmor::career {
namespace {

using testing::ElementsAre;

// The numbers matter, as they appear in expected texts and JSON: Oaks is 2, Derby 3, Stakes 4,
// PreOpen 5 and Gate 7.
enum Program : i64 { Maiden = 1, Oaks, Derby, Stakes, PreOpen, Ungraded, Gate, Dirt };

// Puts the career year before the program: Oaks on turn 30 falls in year 2 and gets 200002, on
// turn 54 it gets 300002.
i64 calendar_id(i64 program, i64 turn) { return data::career_year_of(turn) * 100'000 + program; }

class Races : public testing::Test {
 protected:
  Races() {
    add(Maiden, "Junior Maiden Race", "");
    add(Oaks, "Oaks", "G1", 9000);
    add(Derby, "Derby", "G1", 9500);
    add(Stakes, "Stakes", "G2", 4000);
    add(PreOpen, "Allowance", "PRE-OP", 500);
    add(Ungraded, "Exhibition", "");
    add(Gate, "Grand Prix", "G1", 20000, {{"need_fan_count", 12000}});
    add(Dirt, "Dirt Cup", "G1", 9000, {{"ground", 2}});
  }

  data::RaceMap& map() { return tables_->race_map; }

  void add(i64 program, const char* name, const char* grade, i64 fans = 0,
           const DynObject& changes = {}) {
    // The instance id is derived from the program, so Stakes is 401 and is logged as "4 401
    // Stakes". Entries in changes overwrite these defaults.
    DynObject row{{"name", name}, {"race_instance_id", program * 100 + 1}, {"distance", 1600}};
    row.update(changes);
    map().program.set(program, row);
    map().grade_by_program[program] = grade;
    map().fans_by_program[program] = fans;
  }

  // Puts the race on the calendar without booking it; book() does both.
  void hold(i64 program, i64 turn) {
    map().meta.set(calendar_id(program, turn), DynObject{{"program_id", program}, {"turn", turn}});
  }

  void book(i64 program, i64 turn) {
    hold(program, turn);
    settings_.slot("extra_race_list").push(calendar_id(program, turn));
  }

  void objective(const data::RouteRaceRecord& record) {
    // Ids count up from 1 and no record is removed, so each new objective gets a free one.
    const i64 id = std::ssize(map().route_race_by_id) + 1;
    map().route_race_by_id[id] = record;
    trainee_.slot("route_race_id_array").push(id);
  }

  DynValue turn(i64 number, const std::vector<i64>& offered, bool may_train = true) {
    // Starting from extra_ lets a test add top-level keys such as race_history. The race list is
    // created only when something is offered.
    DynValue data = extra_;
    data.set("chara_info", trainee_).set("turn", number);
    data.slot("home_info")
        .set("command_info_array",
             DynArray{R"({"command_type": 4, "command_id": 401, "is_enable": 1})"_json,
                      DynObject{{"command_type", 1}, {"is_enable", may_train}}});
    for (const i64 id : offered)
      data.slot("race_condition_array").push(DynObject{{"program_id", id}});
    return data;
  }

  // Training is switched off here, which leaves the type 4 command as the only enabled one: a turn
  // on which a race has to be run.
  i64 required(i64 number, const std::vector<i64>& offered) {
    return advisor_.goal_race_for_turn(turn(number, offered, false), settings_);
  }
  // Training stays possible here, so a result other than 0 means the advisor insists on a race by
  // itself.
  i64 forced(i64 number, const std::vector<i64>& offered) {
    return advisor_.goal_race_for_turn(turn(number, offered), settings_);
  }
  i64 chosen(i64 number, const std::vector<i64>& offered) {
    return advisor_.pick_race_for_turn(turn(number, offered), settings_);
  }
  std::string why() const { return advisor_.state.last_race_decision["why"].text(); }
  // Splitting at n occurrences gives n + 1 pieces, hence the subtraction.
  size_t logged(std::string_view part) const { return split(log_.text(), part).size() - 1; }

  TempFolder runtime_;
  CapturedLog log_;
  std::shared_ptr<data::RouteTables> tables_ = std::make_shared<data::RouteTables>();
  // Must stay below tables_ and runtime_, which its initializer uses. Rows added later still reach
  // it through the shared pointer.
  CareerRaceAdvisor advisor_{tables_, runtime_.path()};
  DynValue trainee_ = R"({"card_id": 100101, "scenario_id": 1, "fans": 5000,
      "proper_ground_turf": 7, "proper_ground_dirt": 5, "proper_distance_mile": 7})"_json;
  DynValue settings_ = DynObject{};
  DynValue extra_;
};

TEST_F(Races, TheObjectiveIsEnteredUnderWhicheverIdTheGameOffersIt) {
  objective({.turn = 30, .condition_id = Derby, .determine_race_for_generate = 99});
  objective({.turn = 30, .condition_id = Oaks});
  add(20, "Other", "G1");
  add(21, "Other", "G1", 0, {{"race_instance_id", Oaks * 100 + 1}});
  add(22, " Oaks ", "G1");
  map().race_group_programs[Oaks] = {20};

  // Each call takes away the best remaining match: first the program itself, then one of its
  // group, then one with the same race instance (201), then one whose trimmed name is equal.
  // Derby, whose record carries determine_race_for_generate, is used only when none of these is
  // offered.
  EXPECT_EQ(required(30, {Derby, 22, 21, 20, Oaks}), Oaks);
  EXPECT_EQ(required(30, {22, 21, 20}), 20);
  EXPECT_EQ(required(30, {22, 21}), 21);
  EXPECT_EQ(required(30, {Derby, 22}), 22);
  EXPECT_EQ(required(30, {Stakes, Derby}), Derby);
  EXPECT_EQ(why(), "goal_race");
}

TEST_F(Races, AKnownObjectiveIsNeverSwappedForAnotherRace) {
  objective({.turn = 30, .condition_id = Oaks});
  objective({.turn = 31, .condition_id = Derby});
  objective({.turn = 32, .condition_id = 999});
  // Stakes is no substitute for Oaks, so both calls give 0, and the repeated question adds no
  // second log line.
  EXPECT_EQ(required(30, {Stakes}) + required(30, {Stakes}), 0);
  EXPECT_EQ(logged("Offered instead: 4 401 Stakes."), 1);

  advisor_.state.excluded_turn_races = advisor_.state.refused_entries = {{31, Derby}};
  EXPECT_EQ(required(31, {Derby}), 0);
  EXPECT_EQ(logged("refused the objective's entry this turn (3 301 Derby)"), 1);

  // Program 999 is in no table, so the objective can't be recognized and the offered race is
  // taken; the id 0 is passed over.
  EXPECT_EQ(required(32, {0, Stakes}), Stakes);
}

TEST_F(Races, ARaceTurnWithoutAnObjectiveTakesWhatIsThere) {
  // Gate needs 12,000 fans and the trainee has 5,000, so Stakes is preferred. When Gate is the
  // only offer it is returned all the same.
  EXPECT_EQ(required(74, {Gate, Stakes}), Stakes);
  EXPECT_EQ(required(74, {Gate}), Gate);
  // With nothing offered, the program of a race that is already being started is used.
  extra_ = R"({"race_start_info": {"program_id": 77}})"_json;
  EXPECT_EQ(required(74, {}), 77);
  EXPECT_EQ(why(), "only_race");
}

TEST_F(Races, AFanRequirementAtRiskForcesTheHighestGradeThatSuits) {
  objective({.turn = 40, .target_type = 1, .condition_type = 3, .condition_value_1 = 50000});
  objective({.turn = 36, .condition_id = Gate, .condition_type = 1});
  // The entry gate on turn 36 is the nearer goal. With 8 turns left nothing is forced; with 7 left
  // the shortfall of 12,000 - 5,000 = 7,000 fans forces a race.
  EXPECT_EQ(forced(28, {Stakes}), 0);
  // Gate lacks the fans, Dirt the aptitude and Ungraded a grade, which leaves PreOpen.
  EXPECT_EQ(forced(29, {Gate, Dirt, Ungraded, PreOpen}), PreOpen);
  EXPECT_EQ(advisor_.state.last_race_decision, R"({"turn": 29, "program_id": 5, "why": "fan_goal",
      "goal": {"metric": "fans", "kind": "entry_gate", "deadline": 36, "required": 12000,
               "current": 5000, "turns_left": 7, "shortfall": 7000, "race": "7 701 Grand Prix"}
      })"_json);

  // Dirt is the only offer and its ground aptitude is 5, so it is refused three times, but the
  // reason is logged once.
  EXPECT_EQ(forced(32, {Dirt}) + forced(33, {Dirt}) + forced(33, {Dirt}), 0);
  EXPECT_EQ(logged("nothing to race"), 1);
  settings_.set("goal_race_aptitude_only", false);
  EXPECT_EQ(forced(33, {Dirt}), Dirt);
  settings_.set("force_goal_races", false);
  EXPECT_EQ(forced(33, {Stakes}), 0);
}

TEST_F(Races, ABookedRaceCountsTowardAFanGoalOnceOnTheTurnItIsHeld) {
  objective({.turn = 36, .target_type = 1, .condition_type = 3, .condition_value_1 = 12000});
  hold(Stakes, 33);
  // Books by the bare program id instead of the calendar id; both forms have to be understood.
  settings_.slot("extra_race_list").push(i64{Stakes});
  // 5,000 + 4,000 from Stakes is short of 12,000, so a race is still forced. Counting the booking
  // twice would give 13,000 and wrongly end the need.
  EXPECT_EQ(forced(30, {PreOpen}), PreOpen);
  // On the turn of the booked race itself nothing else may be forced in its place.
  EXPECT_EQ(forced(33, {PreOpen, Stakes}), 0);
  book(Oaks, 35);
  // Oaks adds 9,000, and 5,000 + 4,000 + 9,000 = 18,000 covers the goal.
  EXPECT_EQ(forced(30, {PreOpen}), 0);
}

TEST_F(Races, ALostDebutLeavesOnlyMaidenRacesUntilAWin) {
  book(Stakes, 20);
  // A third place on turn 12 marks the maiden win as still missing, which outranks even the booked
  // Stakes.
  maiden_flag_update(advisor_.state, 3, 12);
  EXPECT_EQ(chosen(20, {Stakes, Maiden}), Maiden);
  EXPECT_EQ(chosen(20, {Stakes}) + chosen(20, {Stakes}), 0);
  EXPECT_EQ(logged("still needs a maiden win"), 1);
  // A won saddle proves a win, so the next choice clears the flag and follows the schedule again.
  trainee_.set("win_saddle_id_array", DynArray{1});
  EXPECT_EQ(chosen(20, {Stakes, Maiden}), Stakes);
  EXPECT_FALSE(advisor_.state.maiden_pending);

  // The flag can also be rebuilt from past results alone, here from a second place.
  maiden_flags_restore(advisor_.state, R"([{"turn": 12, "result_rank": 2}])"_json);
  EXPECT_TRUE(advisor_.state.maiden_pending);
}

TEST_F(Races, AScheduledRaceThatCannotBeRunIsExplainedOnce) {
  for (const i64 program : {Gate, Oaks, Derby}) book(program, 30);
  advisor_.state.excluded_turn_races = {{30, Oaks}};
  // Three bookings fail for three different reasons. Asking twice must still log each reason once.
  EXPECT_EQ(chosen(30, {Gate, Oaks}) + chosen(30, {Gate, Oaks}), 0);
  EXPECT_EQ(logged("Grand Prix needs 12,000 fans and the trainee has 5,000"), 1);
  EXPECT_EQ(logged("Oaks was refused"), 1);
  EXPECT_EQ(logged("Derby isn't offered"), 1);
  // The booking is for turn 30, so Derby isn't picked a turn later although it is offered.
  EXPECT_EQ(chosen(31, {Derby}), 0);
}

TEST_F(Races, RivalsAndThePolicyReorderTheSchedule) {
  for (const i64 program : {Oaks, Derby, Stakes}) book(program, 30);
  extra_ =
      R"({"free_data_set": {"rival_race_info_array": [{"program_id": 4, "chara_id": 9}]}})"_json;
  runtime_.write("ai/race_policy.json",
                 R"({"2": {"adjustment": 10, "starts": 5}, "3": {"adjustment": 4, "starts": 40}})");
  // Without the re-ranking the order of booking decides, and the policy file has no effect.
  EXPECT_EQ(chosen(30, {Stakes, Derby, Oaks}), Oaks);
  settings_.set("use_ai_race_rerank", true);
  // Oaks has the larger adjustment, 10 against 4, but only 5 starts behind it, so Derby with 40
  // starts moves to the front.
  EXPECT_EQ(chosen(30, {Stakes, Derby, Oaks}), Derby);
  EXPECT_EQ(logged("AI re-ranked wanted races: [2, 3, 4] -> [3, 2, 4]"), 1);
  // The rival row for program 4 was there all along; it lifts Stakes only in this scenario.
  trainee_.set("scenario_id", 4);
  EXPECT_EQ(chosen(30, {Stakes, Derby, Oaks}), Stakes);
  EXPECT_EQ(logged("AI race policy loaded (2 programs)"), 1);

  // A rival row is tested for its members the way the stored rows expect.
  extra_ = R"({"free_data_set": {"rival_race_info_array": [["program_id"], "chara_id",
      {"program_id": 3}, {"program_id": "4", "chara_id": 9}]}})"_json;
  // The list and the text each hold only one of the two names and the third row has no chara_id,
  // so they are skipped. The last row counts although its id is text.
  EXPECT_EQ(chosen(30, {Stakes, Derby, Oaks}), Stakes);
  // A number can't be searched for a name at all. The text holds both names, passes that test and
  // fails only when it is indexed.
  for (const auto& [row, error] :
       {std::pair(R"(5)", "TypeError: argument of type 'int' is not iterable"),
        {R"("program_id chara_id")", "TypeError: string indices must be integers, not 'str'"}}) {
    // The literal operator is called by name because the row is a runtime string and not a
    // literal.
    extra_.slot("free_data_set")
        .set("rival_race_info_array", DynArray{operator""_json(row, std::strlen(row))});
    EXPECT_EQ(error_of([&] { chosen(30, {Stakes, Derby, Oaks}); }), error) << row;
  }
}

TEST_F(Races, ARaceThatWasOftenLostMovesDown) {
  book(Oaks, 30);
  book(Derby, 30);
  settings_.set("use_race_intelligence", true);
  // One more fifth place for Oaks is recorded on each pass: after the first it still leads, after
  // the second Derby overtakes it.
  for (const i64 expected : {Oaks, Derby}) {
    advisor_.intelligence.statistics().record(R"({"program_id": 2, "rank": 5})"_json, "", 0);
    EXPECT_EQ(chosen(30, {Oaks, Derby}), expected);
  }
}

TEST_F(Races, WithoutAScheduleComeRaceOnlyWantedAndLowFans) {
  const std::vector<i64> offered = {Dirt, Gate, PreOpen, Stakes, Oaks, Derby};
  trainee_.set("fans", 349);
  // Turns 11 and 12 have the same offers and the same 349 fans, but only on turn 12 do low fans
  // lead to a race.
  EXPECT_EQ(chosen(11, offered), 0);
  EXPECT_EQ(chosen(12, offered), PreOpen);
  advisor_.state.wanted_race_ids = {Dirt, Gate, Stakes};
  // Of the wanted races, Dirt fails on aptitude and Gate on fans, so Stakes is left.
  EXPECT_EQ(chosen(12, offered), Stakes);
  EXPECT_EQ(why(), "pink_target");
  settings_.set("_race_only", true);
  // Race-only mode comes before the wanted list and takes Derby, a G1 worth 9,500 fans against
  // 9,000 for Oaks.
  EXPECT_EQ(chosen(12, offered), Derby);
}

TEST_F(Races, AThirdRaceInARowIsRefusedUnlessAllAreG1) {
  const auto refusal = [&](i64 program) {
    return advisor_.race_refusal_for_turn(turn(30, {Oaks, Stakes, Gate}), settings_, program)
        .value_or("");
  };
  extra_ = R"({"race_history": [{"turn": 29, "program_id": 3}]})"_json;
  book(Dirt, 32);
  // Turn 31 is still free, so a race now makes only two in a row with turn 29.
  EXPECT_EQ(refusal(Stakes), "");
  // This closes the gap: turns 29 to 32 would now be four races in a row.
  book(Derby, 31);
  // Derby, Oaks, Derby and Dirt are all G1, so the long row is allowed; the G2 Stakes would break
  // that.
  EXPECT_EQ(refusal(Oaks), "");
  EXPECT_EQ(refusal(Stakes),
            "it would make 4 races in a row (1 before, 2 objective / booked after), not all G1 "
            "(B414)");
  EXPECT_EQ(refusal(Gate), "race 7 needs more fans");
  EXPECT_EQ(refusal(Derby), "the game does not offer race 3 this turn");
}

TEST_F(Races, BookingsOnATakenTurnAreReported) {
  // The route is found by character: card 100101 belongs to character 1001, whose race set 5 holds
  // Oaks on turn 30.
  tables_->routes = R"([{"id": 1, "chara_id": 1001, "race_set_id": 5}])"_json;
  tables_->route_races_by_set[5] = R"([{"turn": 30, "condition_id": 2}])"_json.items();
  book(Oaks, 30);
  book(Derby, 30);
  book(Stakes, 33);
  book(PreOpen, 33);
  // Oaks gets no line, since booking the objective itself is no conflict. On turn 33 the booking
  // listed first, Stakes, keeps the turn.
  EXPECT_THAT(schedule_conflicts(*tables_, settings_, 100101, 1),
              ElementsAre("3 301 Derby (turn 30) will not run: that turn is the trainee's "
                          "compulsory objective race, 2 201 Oaks.",
                          "5 501 Allowance (turn 33) will not run: 4 401 Stakes is already "
                          "scheduled for that turn, and only one race can be run per turn."));
}

TEST_F(Races, OptionsOfAProgramsCalendarRacesAreMergedUnlessItHasItsOwn) {
  hold(Oaks, 30);
  hold(Oaks, 54);
  settings_ =
      R"({"extra_race_options": {"2": {}, "200002": {"a": 0, "b": 1}, "TS_CLIMAX_2": {"c": 1},
      "300002": {"a": 2, "b": 3}, "3": {"retry": true}}})"_json;
  // An empty entry for program 2 counts as none, so its calendar entries are merged: a is 0 in the
  // first and is filled with 2 from the second, while b keeps the first value, 1. The TS_CLIMAX_2
  // entry adds nothing.
  EXPECT_EQ(race_options_get(settings_, 2, &map()), R"({"a": 2, "b": 1})"_json);
  EXPECT_EQ(race_options_get(settings_, "3", nullptr), R"({"retry": true})"_json);
}

}  // namespace
}  // namespace velmor::career
