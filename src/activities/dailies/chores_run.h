// The middle of a dailies run: the day's chores of one account in the game's order (free pulls,
// Team Trials, Daily Races, Legend Races, the story event), each only when switched on and not
// stopped, with a Daily Shop sweep after each of the first four and after every Team Trials
// battle.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "activities/dailies/chore_context.h"
#include "activities/dailies/daily_shop_exchange.h"
#include "activities/dailies/team_trials_battle.h"

namespace velmor::activities {

// The prefix of the labels of the Daily Races requests that answer 1053 once the day's plays are
// spent.
inline constexpr std::string_view kRacePlaysLabel = "daily race ";

// What the run plays that lives beside these chores.
struct ChoresRunParts {
  // The Legend Races; none answers that they are not available.
  Chore legend_races;
};

void daily_shop_sweep(DailiesRunContext& run, DailiesGameClient& client, bool daily_shop,
                      DailiesResults& tally, DailyShopMemory& memory);

void dailies_chores_run(const ChoresRunParts& parts, DailiesEnv& env, DailiesRunContext& run,
                        const std::shared_ptr<DailiesGameClient>& client,
                        const DailiesRunRequest& request, DailiesResults& results);
// The run's chores step over these parts.
ChoresRun chores_run_of(ChoresRunParts parts);

}  // namespace velmor::activities
