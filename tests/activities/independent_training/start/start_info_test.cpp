/*
 * Tests how the agenda and skills of a start are put together from game data, the user's schedule
 * and the trainee's objectives. Objective races come from the route, scheduled races give way to
 * them when turns collide, and it_start_info runs the whole chain and explains the outcome in the
 * log. Tests of single steps call the step directly and compare both the races and the notes. They
 * build their data with game_data(), which returns a fresh snapshot, so a test can change its own
 * without affecting the others.
 */
#include "activities/independent_training/start/start_info.h"

#include "activities/independent_training/start/career_plan.h"
#include "activities/independent_training/start/trainee_races.h"
#include "core/json/json.h"
#include "support/support.h"

namespace velmor::activities {
namespace {

constexpr i64 kCard = 100101;  // character 1001

data::RaceMetaRow race(i64 id, std::string name, i64 program, i64 turn) {
  return {.id = id, .name = std::move(name), .program_id = program, .turn = turn};
}

// A trainee whose route demands two races on turn 40 and one on turn 60, and a calendar.
data::GameDataSnapshot game_data() {
  data::GameDataSnapshot data;
  // Race ids (1 to 6) and program ids are different numbers: schedules list the first, agendas and
  // routes the second. Turns 30 and 40 each hold two races on purpose, since one race can run per
  // turn.
  data.races.meta_rows = {race(1, "Debut", 1001, 12),     race(2, "Lark Cup", 101, 40),
                          race(3, "Wren Cup", 102, 40),   race(4, "Heron Stakes", 103, 60),
                          race(5, "Finch Mile", 104, 30), race(6, "Dirt Derby", 105, 30)};
  // The same rows are needed by id as well, so this index has to be filled after the list is
  // complete.
  for (const auto& row : data.races.meta_rows) data.races.meta_by_id[row.id] = row;
  // Two races have a ground set: Dirt Derby 2 and Heron Stakes 1. The last test needs the
  // difference for its line about the turf.
  data.races.programs[105] = {.ground = 2};
  data.races.programs[103] = {.ground = 1};
  // The route is stored for scenario 0, yet the tests ask for scenario 1 and still find it. Race
  // set 7 links it to the route races added below.
  data.route_rows.routes = {{.id = 1, .chara_id = 1001, .scenario_id = 0, .race_set_id = 7}};
  // The debut on turn 12 is listed last on purpose: the tests expect it first, so the objectives
  // have to come back in turn order and not in table order.
  for (const auto& [program, turn] :
       std::vector<std::pair<i64, i64>>{{101, 40}, {102, 40}, {103, 60}, {1001, 12}}) {
    data.route_rows.route_races.push_back({.race_set_id = 7,
                                           .target_type = 1,
                                           .condition_type = 1,
                                           .condition_id = program,
                                           .turn = turn});
  }
  return data;
}

// Keeps the order of the races, so a comparison with this text checks the sequence as well as the
// content.
std::string programs(const DynArray& races) {
  std::vector<std::string> ids;
  for (const DynValue& entry : races) ids.push_back(py_str(entry["program_id"]));
  return join(ids, ",");
}

// Programs 101 and 102 share turn 40. With no preference 101 runs, and passing 102 as preferred
// swaps them and changes the reason in the note. One collision gives one note, and a card id of 0
// has no objectives.
TEST(ObjectiveRaces, ATurnWithSeveralObjectivesRunsThePreferredOne) {
  const data::GameDataSnapshot data = game_data();
  ObjectiveRaces plain = it_objective_races(data, kCard, 1, {}, {});
  EXPECT_EQ(programs(plain.races), "1001,101,103");
  ASSERT_EQ(plain.notes.size(), 1U);
  EXPECT_EQ(
      plain.notes[0],
      "Turn 40 offers a choice of objective race: running Lark Cup instead of Wren Cup - only "
      "one race can run on a turn.");

  ObjectiveRaces agenda = it_objective_races(data, kCard, 1, {102}, {});
  EXPECT_EQ(programs(agenda.races), "1001,102,103");
  EXPECT_THAT(agenda.notes[0], testing::EndsWith("(the one your in-game Agenda picked)."));

  EXPECT_TRUE(it_objective_races(data, 0, 1, {}, {}).races.empty());
}

// Without a table entry the debut is taken from the route, and turn 12 falls in year 1. An entry
// of 0 for the card means no debut and must not fall back to the route's 1001. A payload without
// start_chara gives none either.
TEST(DebutRace, TheDebutTableWinsOverTheRoute) {
  data::GameDataSnapshot data = game_data();
  const DynValue payload = DynObject{{"start_chara", DynObject{{"card_id", kCard}}}};
  EXPECT_EQ(json_dumps(*it_debut_race(data, payload)), R"({"year":1,"program_id":1001})");
  data.debut_races = DynObject{{"100101", 0}};
  EXPECT_FALSE(it_debut_race(data, payload));
  EXPECT_FALSE(it_debut_race(data, DynObject{}));
}

TEST(CareerPlan, ScheduledRacesYieldToObjectivesOnTheirTurn) {
  const data::GameDataSnapshot data = game_data();
  // Ids 3, 5 and 6 are programs 102, 104 and 105. Race 3 loses turn 40 to the objective 101, and
  // race 6 loses turn 30 to race 5, which comes earlier in the list. That leaves 104 and 101, with
  // one note for each dropped race.
  const DynValue preset = R"({"extra_race_list": [3, 5, 6], "auto_training_focus": 2})"_json;
  const DynArray objectives = R"([{"year": 2, "program_id": 101}])"_json.items();
  std::vector<std::string> notes;
  const ItCareerPlan plan =
      it_career_plan(preset, &data.races, nullptr, DynObject{}, objectives, notes);
  EXPECT_EQ(plan.race_source, "velmor");
  EXPECT_EQ(plan.skill_source, "none");
  EXPECT_EQ(programs(plan.plan["race_array"].items()), "104,101");
  EXPECT_EQ(notes, (std::vector<std::string>{
                       "Wren Cup (year 2) can't run: turn 40 is already the trainee's objective "
                       "race Lark Cup, which is compulsory.",
                       "Dirt Derby (year 2) can't run: turn 30 is already taken by Finch Mile in "
                       "your schedule."}));
  EXPECT_EQ(plan.plan["training_policy_param_rate_set_id"], DynValue(2));

  // Without an explicit focus the previous start's focus wins.
  const DynValue last = R"({"training_policy_param_rate_set_id": 3})"_json;
  // The same preset, with its auto_training_focus of 2, gives 3 once a previous start is passed
  // in; in the call above that argument was an empty object.
  EXPECT_EQ(it_career_plan(preset, &data.races, nullptr, last, {}, notes)
                .plan["training_policy_param_rate_set_id"],
            DynValue(3));
}

TEST(CareerPlan, PrioritySkillsFollowTheAssignmentsAndSkipTheBlacklist) {
  const ItSkillChoices catalog{
      .skills = {{10, "Swift Start"}, {11, "Iron Will"}, {12, "Late Surge"}},
      .preference_key =
          [](i64 id) {
            // The keys differ only in the id, so skills on the same level would be ordered by id.
            return std::array<i64, 4>{0, 0, 0, id};
          },
      .sort_key = [](i64) { return std::nullopt; }};
  // Names are matched without regard to case or outer spaces, so " iron will " finds skill 11.
  // Late Surge is blacklisted and Unknown is not in the catalog, so both drop out. The two left
  // are numbered by their level, Swift Start before Iron Will.
  const DynValue preset = R"({"skillAssignments": {"Late Surge": 2, " iron will ": 2,
      "Swift Start": 1, "Unknown": 0}, "learn_skill_blacklist": ["Late Surge"]})"_json;
  std::vector<std::string> notes;
  const ItCareerPlan plan = it_career_plan(preset, nullptr, &catalog, DynObject{}, {}, notes);
  EXPECT_EQ(json_dumps(plan.plan["priority_skill_array"]),
            R"([{"priority":1,"skill_id":10},{"priority":2,"skill_id":11}])");
  EXPECT_EQ(plan.skill_source, "velmor");
}

TEST(OwnVersionRaces, ARaceIsSentAsTheTraineesVersionOrLeftOutInAYearItCannotRun) {
  data::GameDataSnapshot data = game_data();
  // Character 1001 belongs to group 5, and program 204 is that group's version of 104. Together
  // these rows make the regular race unusable for her.
  data.chara_programs.chara_groups[1001] = {5};
  data.chara_programs.programs[104] = {};
  data.chara_programs.programs[204] = {.base = 104, .group = 5, .permission = 3};
  data.chara_programs.programs_by_base[104] = {204};
  // The four entries cover the cases: 104 in year 2 becomes 204, 104 in year 1 is left out because
  // her version does not run then, and the repeated 103 is sent once. The agenda is changed in
  // place.
  DynValue info = R"({"race_array": [{"year": 2, "program_id": 104}, {"year": 1, "program_id": 104},
      {"year": 3, "program_id": 103}, {"year": 3, "program_id": 103}]})"_json;
  std::vector<std::pair<i64, i64>> own;
  const auto notes = it_own_version_races(info, {}, kCard, data, own);
  EXPECT_EQ(programs(info["race_array"].items()), "204,103");
  // Lists only the races that were swapped, with their year, so a caller can tell 204 from a race
  // that was asked for under that number.
  EXPECT_EQ(own, (std::vector<std::pair<i64, i64>>{{2, 204}}));
  EXPECT_EQ(notes,
            (std::vector<std::string>{
                "This trainee runs her own version of Finch Mile (Classic) - sent as that "
                "version (the game refuses the regular race for her).",
                "Left out of the Agenda: Finch Mile (Junior) - this trainee runs her own "
                "version of that race, and not in that year, so the game would refuse it."}));
}

TEST(StartInfo, TheAgendaMergesTheScheduleAndObjectivesAndIsExplained) {
  const data::GameDataSnapshot data = game_data();
  std::vector<std::string> lines;
  std::optional<ItPlanUpdate> update;
  // The env refers to data, lines and update, so all three have to stay alive until the call is
  // over.
  const ItStartInfoEnv env{
      .game_data = data,
      .log = {.line = [&](std::string_view text) { lines.emplace_back(text); }},
      .plan_update = [&](const ItPlanUpdate& plan) { update = plan; }};
  StartPlanFacts facts;
  const DynValue party = R"({"data": {"reserved_race_info": {"reserved_race_array":
      [{"deck_num": 1, "race_array": [{"year": 2, "program_id": 104}]}]}}})"_json;
  // Races 5 and 6 are programs 104 and 105 on the same turn, so only 104 survives. The three
  // objectives make it four races. The agenda reserved in the party reply also holds 104 but is
  // ignored, since a schedule of the user's own takes its place.
  const DynValue selection = R"({"extra_race_list": [5, 6]})"_json;
  const DynValue payload =
      DynObject{{"start_chara", DynObject{{"card_id", kCard}, {"scenario_id", 1}}}};
  it_start_info(env, facts, party, selection, payload);
  // Scheduled races come first and the objectives follow, so the merged agenda is not in turn
  // order: 104 is on turn 30 and 1001 on turn 12. The objectives are also kept on their own in
  // facts.
  EXPECT_EQ(programs(facts.start_info["race_array"].items()), "104,1001,101,103");
  EXPECT_EQ(programs(facts.objective_races), "1001,101,103");
  EXPECT_THAT(lines,
              testing::Contains("Including the trainee's 3 objective race(s) in the Agenda - "
                                "the game refuses a session without them."));
  EXPECT_THAT(lines, testing::Contains("Using your race schedule (4 race(s) after merging "
                                       "objectives) - the 1-race Agenda reserved in game is not "
                                       "used."));
  EXPECT_EQ(lines.back(), "Agenda: 4 race(s); 0 prioritised skill(s); ground turf.");
  ASSERT_TRUE(update);
  EXPECT_EQ(update->race_source, "velmor");
  EXPECT_EQ(update->skill_source, "");
  EXPECT_EQ(update->races_requested, 4);
  // The selection names no focus and there is no earlier one, so the default is reported. The cost
  // is left empty in this update.
  EXPECT_EQ(update->focus, "Balanced");
  EXPECT_FALSE(update->tp);
}

}  // namespace
}  // namespace velmor::activities
