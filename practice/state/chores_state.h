// What an account keeps of its daily chores: Team Trials, free pulls, the Daily Shop and the story
// event. Counts that reset with the game day carry the day they belong to.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::practice {

enum class BattlePhase : int {
  None = 0,
  Decided = 1,  // an opponent is set up, the battle not started
  Started = 2,  // RP spent, the races run, not yet ended
  Broken = 3    // decided, but the game refuses its start until it is set up again
};

struct TeamSlot {
  int distance_type = 0;     // 1 to 5
  int trained_chara_id = 0;  // 0 leaves the race empty
  int member_id = 1;         // the place within the race, 1 to 3
  int running_style = 0;     // 1 to 4, as the team change gave it; 0 for none

  auto fields() { return std::tie(distance_type, trained_chara_id, member_id, running_style); }
};

struct ChoresState {
  // Team Trials, which spends the RP of the daily claims.
  std::vector<TeamSlot> team;  // empty: one runner in every race
  int battle_phase = 0;
  int battle_strength = 0;
  bool battle_replayed = false;
  bool tallying = false;
  int battles_run = 0;

  // Free pulls and the Daily Shop, for `day`.
  std::string day;
  std::map<int, int> free_pulls_taken;  // by banner
  std::map<int, int> goods_exchanged;   // by exchange id
  std::vector<int> goods_disabled;      // exchange ids
  bool goods_closed = false;            // no limited sale is open

  // The story event.
  std::string mission_day;
  std::vector<int> missions_received;  // today's, by mission id
  std::vector<int> episodes_read;
  int roulette_coins = 0;
  int event_points = 0;
  int spins = 0;

  auto fields() {
    return std::tie(team, battle_phase, battle_strength, battle_replayed, tallying, battles_run,
                    day, free_pulls_taken, goods_exchanged, goods_disabled, goods_closed,
                    mission_day, missions_received, episodes_read, roulette_coins, event_points,
                    spins);
  }
};

}  // namespace velmor::practice
