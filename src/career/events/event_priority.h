// The user's wishes for events, kept in a preset under "event_priority", and the option that
// serves them best.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "career/events/outcome_tags.h"

namespace velmor::career {

struct EventPriorityTable {
  // Keys of outcome kinds, the most wanted and the most avoided first.
  std::vector<std::string> good;
  std::vector<std::string> bad;
  bool enabled = false;
  bool override_table = false;  // The wishes also beat the outcome table.

  bool is_active() const { return enabled && !(good.empty() && bad.empty()); }
};

// Keeps each known key once and drops the rest. Never fails.
EventPriorityTable event_priority_read(const DynValue& block);
DynValue event_priority_json(const EventPriorityTable& table);

// Options are named by their index, from 0.
struct EventPriorityRanking {
  struct Avoided {
    size_t index = 0;
    std::string bad;
    double score = 0;
  };

  size_t index = 0;
  double score = 0;
  std::optional<std::string> matched;  // The most wanted outcome of the chosen option,
  std::optional<size_t> rank;          // its place in the good list, from 1,
  double weight = 0;                   // and its chance.
  std::vector<std::string> matched_good;
  std::vector<std::string> matched_bad;
  std::vector<Avoided> avoided;  // The other candidates that risk a bad outcome.
  std::string reason;
  bool tie = false;
  std::vector<double> scores;  // By candidate.
};

// The best of the candidates; nothing when the table is not active or cannot tell them apart.
std::optional<EventPriorityRanking> priority_pick(const EventPriorityTable& table,
                                                  std::span<const OutcomeTags> option_tags,
                                                  std::span<const size_t> candidates);

// {"decided": false} for no ranking.
DynValue priority_ranking_json(const std::optional<EventPriorityRanking>& ranking);

}  // namespace velmor::career
