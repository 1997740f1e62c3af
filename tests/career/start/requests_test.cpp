// Reading what the dashboard stored: run requests, the Setup, and the races of a plan.
#include "career/placement/race_goals.h"
#include "career/placement/race_plan.h"
#include "career/start/schedule_preflight.h"
#include "career/start/setup_selection.h"
#include "career/start/start_rules.h"
#include "core/files/files.h"
#include "data/files/file_names.h"
#include "data/support/practice_data.h"

namespace velmor::career {
namespace {

using testing::Contains;
using testing::HasSubstr;

TEST(RunRequest, AMemberThatCannotBeReadTakesItsDefaultButNullIsZero) {
  const RunCareerRequest request = run_request_from_json(R"({"scenario_id": "x", "use_tp": null,
      "deck_id": "3", "support_card_ids": [1, "x", "2"], "preset_name": 7, "dev_mode": "no",
      "is_boost": true, "_chosen_friend": [123, "456"], "_substituted_backup_parent_id": 5.0})"_json);
  EXPECT_EQ(request.chosen_friend, FriendCard(123, 0));
  EXPECT_FALSE(request.substituted_backup_parent_id);

  DynValue expected = run_request_to_json({});
  EXPECT_EQ(expected.size(), 24);
  expected.ensure_object().update(R"({"use_tp": 0, "deck_id": 3, "support_card_ids": [1, 0, 2],
      "dev_mode": true, "is_boost": 1})"_json.members());
  EXPECT_EQ(run_request_to_json(request), expected);
}

TEST(StartRules, TheFirstProblemNamesTheRuleItBreaks) {
  const std::string own =
      " is the trainee's own character - the game does not let a trainee "
      "train with a support card of herself";
  const std::pair<std::string, std::string> rows[] = {
      {"A (1) as the borrowed card" + own, "Friend support card has same character as trainee"},
      {"B (2) in the deck" + own,
       "Selected deck contains a support card with the same character as the trainee"},
      {"C (3) as the borrowed card cannot be used in this scenario",
       "Friend support card cannot be used in this scenario"},
      {"cannot be used in this scenario, said D (4) in the deck",
       "This selection breaks the game's start rules"},
      {"E (5) (borrowed) is the same character as F (6) in the deck",
       "Friend support card has same character as selected deck"},
  };
  for (const auto& [problem, rule] : rows) {
    EXPECT_EQ(start_problem_refusal(problem), rule + ": " + problem);
  }
  EXPECT_EQ(start_problem_refusal(""), "This selection breaks the game's start rules");
}

TEST(SetupSelection, TheSecondOwnVeteranBesideABorrowedOneIsTheBackup) {
  const std::pair<const char*, std::optional<SetupParents>> cases[] = {
      {R"([{"instance_id": 7}, 5, {"instance_id": "8"}])", SetupParents{7, 8}},
      {R"([{"instance_id": 7}, {"instance_id": 9, "_is_guest": 1, "viewer_id": 55},
           {"instance_id": 8}])",
       SetupParents{7, 0, 8, 55, 9}},
      {R"([{"instance_id": 9, "_is_guest": 1}, {"instance_id": 4, "_is_guest": 1, "viewer_id": 5}])",
       std::nullopt}};
  for (const auto& [veterans, parents] : cases) {
    const DynValue selection = DynObject{{"veterans", operator""_json(veterans, strlen(veterans))}};
    EXPECT_EQ(setup_selection_read(selection).parents, parents) << veterans;
  }
}

TEST(RacePlans, FillFreeTurnsAroundTheGoalsAndTheUsersOwnRaces) {
  const data::PracticeData practice;
  const data::SharedGameData data = practice.service.current();
  const data::RouteTables& tables = *data->route_tables;
  const auto summary_for = [&](FillKind fill) {
    const RacePlan plan = race_plan_build(tables, data->card_aptitudes,
                                          {.card_id = 100101, .scenario_id = 1, .fill = fill});
    EXPECT_EQ(race_plan_schedule(plan).size(), plan.fill.size());
    return race_plan_summary(plan, tables.race_map);
  };
  const DynValue plain = summary_for(FillKind::None);
  EXPECT_EQ(plain["total"], plain["objectives"]);
  EXPECT_GT(summary_for(FillKind::AllG1)["fill_g1"].as_int(),
            summary_for(FillKind::FanSupport)["fill_g1"].as_int());
  EXPECT_GT(summary_for(FillKind::FanFarm)["fill_other"].as_int(), 0);

  DynArray every_race;
  for (const auto& [id, race] : tables.race_map.meta) every_race.push_back(id);
  EXPECT_THAT(race_streaks(tables, DynObject{{"extra_race_list", every_race}}, 100101, 1),
              Contains(HasSubstr("races in a row, turns")));

  const DynValue rows =
      read_json_file(data::data_file_path(practice.base, data::file::kRacePlanner));
  const RaceGoalsSources sources{data->career_objectives, rows.items(), [](i64) {
                                   return AptitudeGrades{{"turf", 7}, {"mile", 7}, {"medium", 7}};
                                 }};
  const DynValue goals = race_goals_routes({.card_id = " 100101 ", .scenario_id = 1}, sources);
  EXPECT_EQ(goals["chara_id"], 1001);
  EXPECT_GT(goals["total_fans_first"].as_int(), 47'000);
  EXPECT_EQ(race_goals_routes({.card_id = "x"}, sources)["detail"], "bad card_id");
}

}  // namespace
}  // namespace velmor::career
