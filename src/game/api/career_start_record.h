// What a career is started with, and the request that it becomes.
#pragma once

#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::game {

struct CareerStartRecord {
  i64 card_id = 0;
  std::vector<i64> support_card_ids;
  i64 friend_viewer_id = 0;
  i64 friend_card_id = 0;
  i64 parent_id_1 = 0;
  i64 parent_id_2 = 0;
  i64 rental_viewer_id = 0;
  i64 rental_trained_chara_id = 0;
  i64 scenario_id = 0;
  i64 deck_id = 0;
  i64 difficulty_id = 0;
  i64 difficulty = 0;
  i64 is_boost = 0;
  i64 boost_story_event_id = 0;
  i64 running_style = 1;
  DynValue tp_info;
  DynValue current_money;
  i64 use_tp = 0;
  i64 succession_point = 0;       // The one that is sent.
  i64 succession_rank_point = 0;  // The account's own, for correcting a refused point.
  bool idle = false;              // An Independent Training start.

  bool has_borrowed_parent() const { return rental_viewer_id > 0 || rental_trained_chara_id > 0; }
};

DynValue start_payload_build(const CareerStartRecord& record);

}  // namespace velmor::game
