// The simulator's catalogue of in-career events, built once from the merged events text: each
// support card's chain and character events, each trainee card's random events, the fixed-turn
// events, the turns without random events and the yearly rates of each kind.
#pragma once

#include <array>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/value/dyn_value.h"
#include "engines/common/outcome.h"
#include "engines/sim_data/event_option_stats.h"

namespace velmor::engines {

struct ScheduledTurn {
  i64 kind = 0;
  i64 turn = 0;
  bool rule = false;
  auto operator<=>(const ScheduledTurn&) const = default;
};

// Where a story of the choice statistics belongs.
enum class EventFamily : u8 {
  trainee = 0,
  trainee_post = 1,
  recreation = 2,
  scenario = 3,
  link_date = 4,
  link_chara = 5,
  goddess_chara = 6,
  friend_date = 7,
  friend_chara = 8,
};

struct EventChoiceStats {
  EventOptionStats stats;
  std::vector<std::pair<i64, std::string>> sources;  // option -> where its numbers came from
  EventFamily family = EventFamily::trainee;
};

struct CardEvents {
  std::vector<EventOptionStats> chain;
  std::vector<EventOptionStats> chara;
};

struct EventPoolModel {
  std::array<bool, 80> closed_turns{};
  std::vector<std::pair<EventOptionStats, i64>> off_list;
  std::vector<EventOptionStats> generic_trainee;  // ascending by kind
  std::vector<ScheduledTurn> scheduled_turns;
  std::unordered_map<i64, CardEvents> cards;
  std::unordered_map<i64, std::vector<EventOptionStats>> trainee_pools;
  std::unordered_set<i64> charas;
  std::unordered_map<i64, EventOptionStats> scheduled_stories;
  std::unordered_map<i64, EventOptionStats> scheduled_generic;
  std::unordered_map<i64, EventChoiceStats> choices;  // filled by the world model build
  std::array<double, 3> chain_rates{};
  std::array<double, 3> chara_rates{};
  std::array<double, 3> off_rates{};
  std::array<double, 3> open_rates{};
};

// "events: no support stories" or "events: no cards" when the document lacks them.
Outcome<EventPoolModel> event_pool_model(const DynValue& events);

}  // namespace velmor::engines
