// How a Legend Race may be played today: whether it is the limited event's race (with its tickets)
// or a permanent boss (one play a day shared by all of them), what the day record says of it, the
// finish or the giving up of a race an earlier visit left half-entered, and the gates that end a
// visit without racing. Also the two roster requests and the small readers the pick shares.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <variant>

#include "activities/dailies/chore_context.h"
#include "activities/dailies/legend_day.h"
#include "game/api/endpoints.h"

namespace velmor::activities {

// The game operations of one kind of Legend Race.
struct LegendOperations {
  std::string_view kind;  // "limited" or "daily", as the messages show it
  std::string_view id_key;
  game::Endpoint entry, items, start, check, abandon;
};
const LegendOperations& legend_operations(bool limited);

struct LegendRacePlan {
  std::string kind;
  i64 max_plays = 1;
  i64 viewer_id = 0;  // the day record key; 0: there is none
  i64 plays = 0;
  bool limited = false;
};

// The permanent bosses' list and the limited roster; each throws GameApiError.
DynValue legend_roster_permanent(ChoreContext& chore);
DynValue legend_roster_limited(ChoreContext& chore);

// A plan, or the finished result of this visit.
std::variant<LegendRacePlan, DynObject> legend_race_records(DailiesRunContext& run,
                                                            ChoreContext& chore, i64 race_id,
                                                            i64 running_style);

struct LegendPlays {
  i64 plays = 0;
  bool spent = false;
};
LegendPlays legend_day_plays(DailiesRunContext& run, i64 viewer_id, i64 race_id);
bool legend_day_pending(DailiesRunContext& run, i64 viewer_id, i64 race_id);
// The code of an entry refusal of under 30 minutes ago.
std::optional<std::string> legend_entry_closed_code(DailiesRunContext& run, i64 viewer_id,
                                                    i64 race_id);

struct LegendRosterMemory {
  std::set<i64> ids;
  i64 cap = 3;
};
std::variant<LegendRosterMemory, StoreReadError> legend_roster_memory_read(DailiesRunContext& run,
                                                                           double now);
// The remembered daily cap of the limited races, or nothing without a readable memory.
std::optional<i64> legend_roster_cap_read(DailiesRunContext& run);

std::set<i64> daily_legend_race_ids(const DynObject& data);
// 0 names no race.
void id_set_drop_zero(std::set<i64>& ids);
// The start reply's "race_scenario"; throws the local error "'race_scenario'" without one.
const DynValue& race_scenario_member(const DynObject& data);

// Runs the items, start and replay check of the race the game holds; throws the step's
// GameApiError, or a local Error when a limited race's result cannot be rebuilt.
DynObject legend_held_race_finish(ChoreContext& chore, bool limited, i64 running_style);

// Gives up the entered race in the game; on success marks it abandoned and logs why.
bool abandon_entered_race(DailiesRunContext& run, ChoreContext& chore, i64 viewer_id, i64 race_id,
                          bool limited, std::string_view reason);

}  // namespace velmor::activities
