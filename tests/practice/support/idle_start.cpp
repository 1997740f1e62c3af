/*
 * Builds an idle start from the ordinary career start arguments: it replaces the TP cost, adds the
 * succession point of the chosen parents and lists the trainee's race goals. The point is worked
 * out from the finished arguments, so the parents must already be in them.
 */
#include "practice/support/idle_start.h"

#include "practice/account/veterans.h"
#include "practice/independent/idle_rules.h"
#include "practice/support/player.h"

namespace velmor::practice {
namespace {

constexpr int kTurnsPerYear = 24;
constexpr int kLastAgendaTurn = 72;

DynValue objective_races(Game& game, int scenario_id) {
  DynArray races;
  for (const Goal& goal : game.world().goals_of(kFirstTrainee, scenario_id)) {
    if (goal.kind != GoalKind::Race || goal.turn > kLastAgendaTurn) continue;
    for (const auto& [id, race] : game.world().races) {
      // A goal may name one race or a group. The first match held on the goal's turn is taken, so
      // a goal adds at most one race.
      if ((id == goal.race || race.group_id == goal.race) && race.held_on(goal.turn)) {
        // Turns count from 1: turn 24 is year 1 and turn 25 is year 2.
        races.push_back(
            DynObject{{"year", (goal.turn - 1) / kTurnsPerYear + 1}, {"program_id", id}});
        break;
      }
    }
  }
  return races;
}

}  // namespace

int idle_own_point(Game& game, const DynValue& start_common) {
  const DynValue& chara = start_common["start_chara"];
  const Account& account = game.account();
  Career career;
  career.parent_ids = {
      static_cast<int>(chara["succession_trained_chara_id_1"].as_int().value_or(0)),
      static_cast<int>(chara["succession_trained_chara_id_2"].as_int().value_or(0))};
  // Both ids must belong to veterans of the account, because the results are dereferenced at once.
  career.ancestors = ancestors_of(*find_veteran(account, career.parent_ids[0]),
                                  *find_veteran(account, career.parent_ids[1]));
  career.affinity = affinity_of(game.world(), kFirstTrainee, career.ancestors);
  return idle_succession_point(game.world(), career);
}

DynValue idle_start_request(Game& game, int scenario_id) {
  DynValue common = start_arguments(game, scenario_id);
  common.set("use_tp", kIdleTpCost);
  common.set("current_succession_rank_point", idle_own_point(game, common));
  return DynObject{{"single_mode_start_common", common},
                   {"start_info", DynObject{{"race_array", objective_races(game, scenario_id)}}}};
}

}  // namespace velmor::practice
