// The Team Trials chore: battles one after another until RP runs out, no suitable opponent is
// offered, a limit is reached or the user stops, finishing or repairing first a battle that the
// game still holds open.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "activities/dailies/dailies_game_client.h"
#include "activities/dailies/run_context.h"

namespace velmor::activities {

// The items to send with a battle's start: none or one parfait. It logs its own decision.
using ParfaitUse =
    std::function<std::vector<i64>(DailiesRunContext& run, DailiesGameClient& client,
                                   std::string_view label, std::string_view chore_key)>;

struct TeamTrialsPlan {
  i64 opponent_strength = 1;  // 1 is the strongest of the three offered.
  std::string rp_mode = "full";
  // Under the full-bar rule, a bar that an earlier run began to spend and left part full (it was
  // closed or killed) is spent on in the same sitting. The note is saved before the sitting's
  // first battle and cleared when the RP runs out.
  bool sitting_open = false;
  std::function<void(bool open)> sitting_save;  // None: nothing is kept across runs.
  std::function<void()> shop_sweep;             // After each battle played.
  ParfaitUse parfait_use;                       // None: no parfait.
};

// Finishing a held battle: finished, not finished (a later look may do it), or stuck.
enum class HeldBattle { Finished = 0, Open = 1, Stuck = 2 };

// Per call of the chore: each repair of a held battle is tried once.
struct TeamTrialsRepairs {
  bool start_heal_tried = false;
  bool resume_copy_tried = false;
  std::optional<std::string> held_opponent_id;
};

// (current, max) of the cached rp_info; nothing without one that has current_rp.
std::optional<std::pair<i64, i64>> rp_bar_read(DailiesGameClient& client);
// Whether every distance type 1 to 5 has a runner.
bool distance_cover_check(const DynValue& team);

// {"races"} or {"races", "parked": true, "reason"}; never fails.
DynValue team_trials_battle(DailiesRunContext& run, DailiesGameClient& client,
                            const TeamTrialsPlan& plan);
HeldBattle team_trials_finish_open(DailiesRunContext& run, DailiesGameClient& client,
                                   TeamTrialsRepairs& repairs);

}  // namespace velmor::activities
