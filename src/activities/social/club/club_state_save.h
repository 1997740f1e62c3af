// What one social visit did, merged into the account's state inside its one locked update: the
// club with its monthly fan counts, the queue without the finished actions, the log, pauses, the
// next item request, trainees, cards and decks, inventory, join requests, follows and the day's
// donation tries.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::activities {

struct SocialVisitOutcome {
  std::vector<i64> tried_ids;  // Ascending.
  std::string tried_day;
  std::optional<std::vector<std::pair<i64, DynValue>>> support_cards;
  std::optional<DynArray> decks;
  std::optional<DynValue> club;
  std::optional<DynValue> follow_list;
  std::optional<DynValue> inventory;
  std::optional<DynValue> join_requests;
  std::vector<DynValue> finished_actions;  // Ids.
  std::vector<DynValue> busy_actions;      // Ids.
  DynObject pauses;
  std::optional<DynValue> club_request_next;
  std::vector<i64> new_trainee_ids;
  DynArray new_log_entries;
  double now = 0;
  bool in_club = false;
};

// Changes `state` in place and answers the club as annotated. It stops at the first malformed
// member and throws; what it changed before stays changed.
std::optional<DynValue> club_state_save(DynValue& state, const SocialVisitOutcome& outcome);

// The monthly fan counts of the club's members against the base kept in "club_fan_base".
void club_fan_counts(DynValue& state, DynValue& club, double now);

}  // namespace velmor::activities
