// Team Trials: the account's team of five races against one of three offered opponents, for one
// RP a battle. A battle goes set-up, start, replay check of round 5, end; one left between those
// steps stays held, and the index shows it until it is finished.
#include <fmt/core.h>

#include <algorithm>

#include "practice/account/daily_claims.h"
#include "practice/account/wallet.h"
#include "practice/chores/chores_calls.h"

namespace velmor::practice {
namespace {

constexpr int kRpPerBattle = 1;
constexpr int kDistanceTypes = 5;
constexpr int kReplayRound = 5;
constexpr int kTallying = 2800;
constexpr i64 kOpponentBase = 800'000'000;

// A stored team is used as it is, empty races included. Without one, the first veteran runs all
// five races, or id 1 if the account has no veterans.
std::vector<TeamSlot> team_of(const Account& account) {
  if (!account.chores.team.empty()) return account.chores.team;
  const int runner = account.veterans.empty() ? 1 : account.veterans.front().id;
  std::vector<TeamSlot> team;
  for (int type = 1; type <= kDistanceTypes; ++type) team.push_back({type, runner});
  return team;
}

// A higher strength number means a weaker opponent: strength 1 has 25000 evaluation points and
// strength 3 has 15000. The viewer id is the base plus the strength, which lets set-up check the
// two against each other.
DynValue opponent_view(int strength) {
  return DynObject{{"opponent_viewer_id", kOpponentBase + strength},
                   {"strength", strength},
                   {"evaluation_point", 30'000 - 5'000 * strength},
                   {"team_data_array", DynArray{}},
                   {"trained_chara_array", DynArray{}},
                   {"user_info", DynObject{{"name", fmt::format("Rival {}", strength)}}},
                   {"winning_reward_guarantee_status", 0}};
}

// Asked by the index, the opponents and the set-up, but not by the later steps, so a battle
// already set up can go on while the round is tallied.
void require_open(const Account& account) {
  require(!account.chores.tallying, "the round is being tallied",
          static_cast<ResultCode>(kTallying));
}

// The RP that came back is counted first; a full bar starts its refill from now.
void spend_rp(Call& call) {
  daily_claims_refresh(call.account, call.now);
  require(call.account.claims.rp >= kRpPerBattle, "no RP left for a battle");
  call.account.claims.rp -= kRpPerBattle;
}

// Refreshes the RP again before showing it, so each answer built here carries the count as of this
// request.
DynValue with_rp(Call& call, DynObject data) {
  daily_claims_refresh(call.account, call.now);
  data.set("rp_info", rp_view(call.account, call.now));
  return data;
}

}  // namespace

DynValue team_view(const std::vector<TeamSlot>& team) {
  DynArray slots;
  for (const TeamSlot& slot : team) {
    slots.push_back(DynObject{{"distance_type", slot.distance_type},
                              {"member_id", slot.member_id},
                              {"trained_chara_id", slot.trained_chara_id},
                              {"running_style", slot.running_style}});
  }
  return slots;
}

DynValue team_trials_index(Call& call) {
  require_open(call.account);
  return with_rp(call,
                 {{"race_status", call.account.chores.battle_phase},
                  {"team_data_array", team_view(team_of(call.account))},
                  {"team_stadium_user", DynObject{{"team_class", call.account.social.team_class}}},
                  {"battles_run", call.account.chores.battles_run}});
}

DynValue team_trials_opponents(Call& call) {
  require_open(call.account);
  return DynObject{
      {"opponent_info_array", DynArray{opponent_view(1), opponent_view(2), opponent_view(3)}}};
}

// Setting up a battle again over a held one is how the game repairs a start it refuses.
DynValue team_trials_set_up(Call& call) {
  require_open(call.account);
  ChoresState& chores = call.account.chores;
  const DynValue& opponent = call.arguments["opponent_info"];
  require(opponent.is_object(), "no opponent");
  // A broken battle, or one set up but not started, may be set up again. It keeps the opponent it
  // had: the strength in the request is not read, and the answer shows the one held.
  const bool repair = chores.battle_phase == static_cast<int>(BattlePhase::Broken) ||
                      chores.battle_phase == static_cast<int>(BattlePhase::Decided);
  if (!repair) {
    // A started battle stops here; it has to be ended before another opponent can be chosen.
    require(chores.battle_phase == static_cast<int>(BattlePhase::None), "a battle is held",
            kWrongState);
    const int strength = int_argument(opponent, "strength");
    // Number and id must belong together: strength 2 goes only with viewer id 800000002.
    require(strength >= 1 && strength <= 3 &&
                opponent["opponent_viewer_id"].as_int() == kOpponentBase + strength,
            "not an opponent on offer");
    chores.battle_strength = strength;
  }
  // Both paths meet here, so a repaired battle is ready to start like a new one, with its replay
  // mark cleared.
  chores.battle_phase = static_cast<int>(BattlePhase::Decided);
  chores.battle_replayed = false;
  return DynObject{{"user_team_data_array_copy", team_view(team_of(call.account))},
                   {"opponent_info_copy", opponent_view(chores.battle_strength)}};
}

DynValue team_trials_start(Call& call) {
  ChoresState& chores = call.account.chores;
  // Asked apart from the next check so that a broken battle is answered with the way out of it, a
  // new set-up, and not as a missing one.
  require(chores.battle_phase != static_cast<int>(BattlePhase::Broken),
          "the held battle must be set up again", kWrongState);
  require(chores.battle_phase == static_cast<int>(BattlePhase::Decided), "no battle is set up",
          kWrongState);
  const std::vector<TeamSlot> team = team_of(call.account);
  for (int type = 1; type <= kDistanceTypes; ++type) {
    // Each of the five distance types needs a slot with a runner. A team with a race left empty is
    // refused here, before RP or an item is spent.
    require(std::ranges::any_of(team,
                                [type](const TeamSlot& slot) {
                                  return slot.distance_type == type && slot.trained_chara_id != 0;
                                }),
            "a race of the team has no runner");
  }
  const std::vector<int> items = ids_argument(call.arguments, "item_id_array");
  require(items.size() <= 1, "one item at most");
  for (const int item : items) {
    require(call.account.items[item] >= 1, "that item is not held");
  }
  // Comes after the item check and before the items are taken, so a battle refused for lack of RP
  // costs no item.
  spend_rp(call);
  for (const int item : items) {
    call.account.items[item] -= 1;
    call.record(Deed::ItemSpent, item, 1, "team trials");
  }
  chores.battle_phase = static_cast<int>(BattlePhase::Started);
  return with_rp(
      call, {{"race_result_array", DynArray{}}, {"user_item_array", items_view(call.account)}});
}

// Leaves the phase at started and only marks the replay as seen, so the same check may be sent
// again until the battle ends.
DynValue team_trials_replay_check(Call& call) {
  ChoresState& chores = call.account.chores;
  require(chores.battle_phase == static_cast<int>(BattlePhase::Started), "no battle has started",
          kWrongState);
  require(call.number("round") == kReplayRound, "only the last round is checked");
  chores.battle_replayed = true;
  return DynObject{};
}

DynValue team_trials_end(Call& call) {
  ChoresState& chores = call.account.chores;
  require(chores.battle_phase == static_cast<int>(BattlePhase::Started), "no battle has started",
          kWrongState);
  const int strength = chores.battle_strength;
  // Going back to none frees the account for a new opponent, and makes a second end request fail
  // the check above, so a battle is counted once.
  chores.battle_phase = static_cast<int>(BattlePhase::None);
  chores.battle_replayed = false;
  ++chores.battles_run;
  call.record(Deed::BattleRun, strength, kRpPerBattle);
  // The weaker the opponent, the likelier a win.
  const int win = strength >= 2 ? 1 : 2;
  // Strength 1 answers win type 2 and rank 11; strength 3 answers win type 1 and rank 13.
  return with_rp(call, {{"final_win_type", win}, {"ranking_rank", 10 + strength}});
}

}  // namespace velmor::practice
