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

// The labels under which the Daily Races record their requests: the race list, and the prefix of
// those that answer 1053 once the day's plays are spent.
inline constexpr std::string_view kRaceListLabel = "daily races list";
inline constexpr std::string_view kRacePlaysLabel = "daily race ";

// The Daily Races day file of an account, kept under the profile folder.
struct DailyRaceDayFile {
  std::function<DynValue(const std::filesystem::path& base, i64 viewer, const std::string& day)>
      read;
  std::function<void(const std::filesystem::path& base, i64 viewer, const std::string& day,
                     const DynObject& keys)>
      write;
};

// What the run plays that lives beside these chores.
struct ChoresRunParts {
  // Only daily_races and legend_races are read; a missing one answers as not available.
  DailiesChores races;
  DailyRaceDayFile day_file;
  ParfaitUse parfait_use;
};

void daily_shop_sweep(DailiesRunContext& run, DailiesGameClient& client, bool daily_shop,
                      DailiesResults& tally, DailyShopMemory& memory);

void dailies_chores_run(const ChoresRunParts& parts, DailiesEnv& env, DailiesRunContext& run,
                        const std::shared_ptr<DailiesGameClient>& client,
                        const DailiesRunRequest& request, DailiesResults& results);
// The run's chores step over these parts.
ChoresRun chores_run_of(ChoresRunParts parts);

}  // namespace velmor::activities
