// What the option chooser of an event reads: how many options the event has and which of them
// carry modelled outcomes, from the event's statistics or from the post-race event table.
#pragma once

#include <array>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include "engines/sim_data/event_option_stats.h"

namespace velmor::engines {

constexpr std::size_t kMaxEventOptions = 5;
// The source mark of a post-race event the table does not hold.
constexpr u8 kEventNotInTable = 2;
// The class of events taken from the post-race table.
constexpr u8 kRaceEventClass = 5;

struct EventChoiceContext {
  i64 event_id = 0;
  i64 option_count = 0;
  std::array<i64, kMaxEventOptions> option_numbers{1, 2, 3, 4, 5};
  u8 event_class = 0;
  std::array<bool, kMaxEventOptions> option_modelled{};
  u8 source_mark = 0;  // 1 for statistics made from a template; 2 for an event the table lacks
};

// The post-race event table as the chooser reads it: the statistics by event key (a number below
// 1000 or a full story id) and the options that the fit modelled.
struct RaceEventTable {
  std::unordered_map<i64, EventOptionStats> events;
  std::set<std::pair<i64, i64>> modelled_options;
};

// `option_count` 0 takes the statistics' own count of choices.
EventChoiceContext event_choice_context(u8 event_class, const EventOptionStats& stats,
                                        i64 option_count);
EventChoiceContext race_event_choice_context(const RaceEventTable& table, i64 story_id,
                                             i64 event_key, i64 option_count);

}  // namespace velmor::engines
