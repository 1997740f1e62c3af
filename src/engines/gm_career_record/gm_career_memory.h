// The career's history as it stood before a turn, read from the career record: the races run with
// their places, the retries and spirit uses spent, each year's goddess race and what the career's
// start fixed. The state builder completes the record with members of its own. The caller holds
// the record lock.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "engines/gm_career_record/gm_career_record.h"

namespace velmor::engines {

struct GmCareerMemory {
  std::optional<i64> item95_number;  // the race continues held
  // The state builder's first members, zero here.
  i64 used_count = 0;
  std::optional<std::array<i64, 5>> five_words;
  std::optional<i64> condition_102_value;
  std::vector<std::pair<i64, i64>> race_random_programs;  // (turn, program_id)
  std::vector<GmRaceRow> races_before;                    // one per turn, ascending
  std::vector<i64> answered_event_stories;
  std::optional<std::array<u8, 32>> builder_carried_pick;
  std::array<i64, 3> year_goddess_races{};  // per year; 0 unknown
  i64 running_style = 0;
  i64 race_retries_before = 0;
  i64 spirit_uses_before = 0;
  // The state builder's last members, at their starting values.
  i64 builder_word = 0;
  std::array<i64, 3> skill_point_summary{-1, 0, 0};
  i64 builder_tail = 0;
  i32 builder_code = 3;
  bool career_start_seen = false;
};

// `turn` is the turn of the state being built: only what happened before it counts.
GmCareerMemory gm_career_memory(const GmCareerRecord& record, i64 turn);

}  // namespace velmor::engines
