// The history of a played Grand Masters career, kept from the traces of its game calls: which
// training each turn did and how it ended, the races entered and placed, the spirits held, the
// event stories read, the parents. The engine hooks feed every traced request and reply to
// `gm_career_recorder` under their record lock; the state builder and the career-end plan read
// the record, and keep a few values of their own in it, under the same lock.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "core/json/packed_records.h"
#include "core/value/dyn_value.h"

namespace velmor::engines {

using TurnMap = std::map<i64, i64>;
// spirit_id and effect_group_id by spirit number 1 to 15 (index 0 is never filled).
using SpiritTable = std::array<std::array<i64, 16>, 2>;

struct GmRaceRow {
  i64 turn = 0;
  i64 program_id = 0;
  i64 result_rank = 0;
  bool operator==(const GmRaceRow&) const = default;
};

// The state builder's own values; the recorder only clears them by a reset.
struct GmTurnSummary {
  i64 turn = 0;
  u8 purchases = 0;
  u8 steps = 0;
  u8 marker = 2;  // 2 none; 1 when the skill phase ended at the Wisdom screen, else 0
};
struct GmSkillPointSummary {
  i64 hint_total = 0;
  i64 owned_fingerprint = 0;
  i64 skill_points = 0;
  u8 present = 2;  // 2 none; a recorded career start sets 0
};
struct GmPlanEntry {
  std::vector<i64> skill_ids;
  i64 price = 0;
};
struct GmBuilderValues {
  // Absent after a reset; zero from a recorded career start, then the builder's.
  std::optional<std::array<u8, 32>> carried_pick;
  GmTurnSummary turn_summary;
  GmSkillPointSummary skill_points;
  std::vector<GmPlanEntry> skill_plan;
  u32 record_counter = 0;
  std::vector<i64> extra_numbers;  // ascending, without repeats
};

struct GmCareerRecord {
  i64 open_turn = 0;   // the turn of the last open decision point; the key of every turn map
  i64 reply_turn = 0;  // the last reply's /chara_info/turn
  std::optional<i64> pending_event_id;
  std::optional<i64> item95_number;  // survives a reset
  i64 running_style = 0;
  std::vector<std::pair<i64, i64>> race_random_programs;  // (turn, program_id)
  std::vector<GmRaceRow> race_history_rows;
  std::vector<std::pair<i64, i64>> venus_race_rows;  // (turn, result_rank)
  std::vector<i64> answered_event_stories;
  std::map<i64, i64> event_story_by_id;
  PackedRecords trained_charas;  // summaries by id (see summaries_by_id); survive a reset
  std::vector<DynValue> parent_summaries;
  TurnMap race_program_by_turn;
  TurnMap race_rank_by_turn;
  TurnMap race_starts_by_turn;
  TurnMap venus_race_program_by_turn;
  std::map<i64, std::optional<i64>> training_by_turn;  // training slot 0 to 4
  std::map<i64, bool> result_state_not_2_by_turn;
  std::set<i64> spirit_use_turns;
  std::map<i64, SpiritTable> spirits_by_turn;
  TurnMap effect_102_streak_by_turn;
  u64 call_count = 0;
  bool career_start_seen = false;
  bool chara_info_seen = false;
  GmBuilderValues builder;
};

// One trace: kind "REQ" with the request's arguments or "RES" with the decoded reply; only the
// last "/"-separated segment of the endpoint counts. Never fails.
void gm_career_recorder(GmCareerRecord& record, std::string_view kind, std::string_view endpoint,
                        const DynValue& value);
// Everything but item95_number and trained_charas back to its first state.
void gm_career_record_reset(GmCareerRecord& record);

}  // namespace velmor::engines
