// The Team Trials team change. A held battle keeps its team, except that a race left without a
// runner may be filled; a character runs once in a team, and only on the account's own veterans.
#include <algorithm>
#include <set>

#include "practice/social/social_calls.h"

namespace velmor::practice {
namespace {

constexpr int kDistanceTypes = 5;
// The class moves with the evaluation, one class for each step.
constexpr i64 kClassStep = 40'000;
constexpr int kTopClass = 6;

int class_of(i64 evaluation) {
  return static_cast<int>(std::clamp<i64>(1 + evaluation / kClassStep, 1, kTopClass));
}

std::vector<TeamSlot> team_argument(const Call& call) {
  std::vector<TeamSlot> team;
  std::set<int> characters;
  for (const DynValue& entry : list_argument(call.arguments, "team_data_array")) {
    const TeamSlot slot{
        .distance_type = int_argument(entry, "distance_type"),
        .trained_chara_id = int_argument(entry, "trained_chara_id"),
        .member_id = entry.contains("member_id") ? int_argument(entry, "member_id") : 1,
        .running_style =
            entry.contains("running_style") ? int_argument(entry, "running_style") : 0};
    require(slot.distance_type >= 1 && slot.distance_type <= kDistanceTypes,
            "there is no such race");
    if (slot.trained_chara_id != 0) {
      const auto veteran =
          std::ranges::find(call.account.veterans, slot.trained_chara_id, &Veteran::id);
      require(veteran != call.account.veterans.end() && veteran->use_type == 0,
              "a runner must be one of the account's own veterans");
      require(characters.insert(chara_of_card(veteran->card_id)).second,
              "a character runs once in a team");
    }
    team.push_back(slot);
  }
  return team;
}

bool has_empty_race(const std::vector<TeamSlot>& team) {
  for (int type = 1; type <= kDistanceTypes; ++type) {
    const bool run = std::ranges::any_of(team, [type](const TeamSlot& slot) {
      return slot.distance_type == type && slot.trained_chara_id != 0;
    });
    if (!run) return true;
  }
  return false;
}

// Whether `after` keeps every runner of `before` and only fills races that had none.
bool only_fills(const std::vector<TeamSlot>& before, const std::vector<TeamSlot>& after) {
  for (const TeamSlot& slot : before) {
    if (slot.trained_chara_id == 0) continue;
    const bool kept = std::ranges::any_of(after, [&](const TeamSlot& other) {
      return other.distance_type == slot.distance_type &&
             other.trained_chara_id == slot.trained_chara_id;
    });
    if (!kept) return false;
  }
  return true;
}

}  // namespace

DynValue team_trials_team_set(Call& call) {
  std::vector<TeamSlot> team = team_argument(call);
  const i64 evaluation = long_argument(call.arguments, "team_evaluation_point");
  require(evaluation >= 0, "an evaluation is not negative");
  ChoresState& chores = call.account.chores;
  if (chores.battle_phase != static_cast<int>(BattlePhase::None)) {
    // An empty stored team is the game's own, with a runner in every race.
    require(!chores.team.empty() && has_empty_race(chores.team) && only_fills(chores.team, team),
            "a battle is held with this team", kWrongState);
  }
  AccountSocial& social = call.account.social;
  const int before = social.team_class;
  chores.team = std::move(team);
  social.team_class = class_of(evaluation);
  call.record(Deed::TeamChanged, 0, static_cast<int>(std::min<i64>(evaluation, 1'000'000'000)));
  return DynObject{{"before_rank", before}, {"after_rank", social.team_class}};
}

}  // namespace velmor::practice
