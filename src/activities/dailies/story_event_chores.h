// The story-event chores: the event missions that are ready, the new episodes once, and the
// roulette coins spent on the wheel, counting spins and bingo lines.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "activities/dailies/dailies_game_client.h"
#include "activities/dailies/run_context.h"
#include "core/random/py_random.h"
#include "data/queries/story_events.h"

namespace velmor::activities {

// A spin that fills no bingo line is followed by a short pause this often.
inline constexpr double kQuickPauseChance = 0.35;

// What a visit spends on the roulette.
struct RoulettePlan {
  bool rest = false;  // Spin nothing this visit.
  i64 spin_cap = 0;   // 0 or below: no cap.
  double quick_pause_chance = kQuickPauseChance;
};

// What the chores read of the game's data and of the day so far.
struct StoryEventInputs {
  std::vector<data::RouletteRow> roulettes;
  std::vector<data::StoryEpisodeRow> episodes;
  std::map<i64, std::string> item_names;
  std::vector<i64> refused_today;  // Episodes the game refused earlier this game day.
  RoulettePlan plan;
};

// The ids the game marks read: story_data_list entries of state 1.
std::set<i64> story_read_ids(const DynValue& data);
// The rows the index offers to read, in episode order.
std::vector<i64> story_readable_episodes(const DynValue& index_reply,
                                         const std::vector<data::StoryEpisodeRow>& rows);

// {event_id, read, read_total, episodes, locked, next_need, points, stopped, refused,
// refused_today, line}, or {"skipped": ...}; never fails.
DynValue event_stories_read(DailiesRunContext& run, DailiesGameClient& client,
                            const StoryEventInputs& inputs, const DynValue& index_reply,
                            i64 event_id, PyRandom& random);
// {event_id, missions, coins_claimed, spins, bingo_lines, coins_left, stopped, rested, stories},
// or {"skipped": "no event running"}; never fails.
DynValue event_chores_run(DailiesRunContext& run, DailiesGameClient& client,
                          const StoryEventInputs& inputs, PyRandom& random);

}  // namespace velmor::activities
