// What a run of careers is asked to do. The settings keep the last one as "last_run_request".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::career {

inline constexpr i64 kStartTp = 30;
inline constexpr i64 kBoostedStartTp = 60;
inline constexpr i64 kEventDifficultyId = 1003;
inline constexpr i64 kDefaultMaxSteps = 2500;
// The scenario of a request, or of a career, that names none.
inline constexpr i64 kUnnamedScenarioId = 4;

// A support card, and the player who lends it.
struct FriendCard {
  i64 viewer_id = 0;
  i64 card_id = 0;

  bool operator==(const FriendCard&) const = default;
};

// An id of 0 means none. The body of a single start is this record without its last six members.
struct RunCareerRequest {
  i64 card_id = 0;
  std::vector<i64> support_card_ids = {};
  i64 friend_viewer_id = 0;
  i64 friend_card_id = 0;
  i64 parent_id_1 = 0;
  i64 parent_id_2 = 0;
  i64 rental_viewer_id = 0;
  i64 rental_trained_chara_id = 0;
  i64 backup_parent_id = 0;  // steps in when the borrowed parent is refused
  i64 scenario_id = kUnnamedScenarioId;
  i64 deck_id = 1;
  i64 use_tp = kStartTp;
  i64 difficulty_id = 0;
  i64 difficulty = 0;
  i64 is_boost = 0;
  i64 boost_story_event_id = 0;
  std::string preset_name = {};
  i64 max_steps = kDefaultMaxSteps;
  bool burn_clocks = false;
  bool dev_mode = false;  // careers repeat while it is set
  bool save_report = false;
  i64 dev_run_limit = 1;  // 0: no limit
  i64 fan_target = 0;
  bool run_limit_locked = false;  // the preset may not change the limit

  // The user's own choice, while a start has put another card or lender in its place.
  std::optional<FriendCard> chosen_friend = {};
  std::optional<i64> substituted_backup_parent_id = {};

  FriendCard friend_card() const { return {friend_viewer_id, friend_card_id}; }
  void set_friend_card(FriendCard card);
  bool has_borrowed_parent() const { return rental_viewer_id > 0 || rental_trained_chara_id > 0; }
  bool has_two_own_parents() const { return parent_id_1 > 0 && parent_id_2 > 0; }
  void drop_borrowed_parent() { rental_viewer_id = rental_trained_chara_id = 0; }
  i64 scenario() const { return scenario_id != 0 ? scenario_id : kUnnamedScenarioId; }
};

// Never fails: a member that cannot be read takes its default.
RunCareerRequest run_request_from_json(const DynValue& value);
// Without the two bookkeeping members.
DynValue run_request_to_json(const RunCareerRequest& request);
// The two parents and the backup parent, as far as they are set.
std::vector<i64> run_request_parent_ids(const RunCareerRequest& request);

}  // namespace velmor::career
