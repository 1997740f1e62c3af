/*
 * Turns the career record into the values the state builder needs for one turn, without changing
 * the record. Plain members are copied, while races, goddess races, retries and spirit uses are
 * worked out from the maps keyed by turn and from the history of the last reply that carried one.
 * Races, retries and spirit uses stop short of the given turn, which relies on those maps being
 * ordered.
 */
#include "engines/gm_career_record/gm_career_memory.h"

#include <algorithm>

namespace velmor::engines {
namespace {

// The goddess races close each year on these turns.
constexpr std::array<i64, 3> kYearEndTurns{24, 48, 72};

bool is_year_end(i64 turn) { return std::ranges::find(kYearEndTurns, turn) != kYearEndTurns.end(); }

// Turns up to 24 give 0, 25 to 48 give 1 and everything later gives 2, so the result is always a
// valid index into an array of three.
size_t year_of(i64 turn) {
  if (turn < kYearEndTurns[0] + 1) return 0;
  if (turn < kYearEndTurns[1] + 1) return 1;
  return 2;
}

// A race counts only when both its program and its rank were recorded, so one that was entered but
// not finished is left out.
std::vector<GmRaceRow> races_before(const GmCareerRecord& record, i64 turn) {
  std::map<i64, GmRaceRow> rows;
  for (const auto& [race_turn, program] : record.race_program_by_turn) {
    if (race_turn >= turn) break;
    const auto rank = record.race_rank_by_turn.find(race_turn);
    if (rank != record.race_rank_by_turn.end()) {
      rows.emplace(race_turn, GmRaceRow{race_turn, program, rank->second});
    }
  }
  // The recorder's own turn maps win over the reply's history.
  for (const GmRaceRow& row : record.race_history_rows) {
    // History rows only fill turns that are still free, and those on turns 24, 48 and 72 belong to
    // `year_goddess_races`.
    if (row.turn < turn && !is_year_end(row.turn)) rows.try_emplace(row.turn, row);
  }
  std::vector<GmRaceRow> ordered;
  for (const auto& entry : rows) ordered.push_back(entry.second);
  return ordered;
}

std::array<i64, 3> year_goddess_races(const GmCareerRecord& record) {
  std::array<i64, 3> races{};
  // The map ascends, so the latest recorded program of a year stays in its slot.
  for (const auto& [turn, program] : record.venus_race_program_by_turn)
    races[year_of(turn)] = program;
  for (const GmRaceRow& row : record.race_history_rows) {
    const auto year = std::ranges::find(kYearEndTurns, row.turn);
    if (year == kYearEndTurns.end()) continue;
    i64& slot = races[static_cast<size_t>(year - kYearEndTurns.begin())];
    // Zero means unknown, so the history fills a gap but does not replace a recorded program.
    if (slot == 0) slot = row.program_id;
  }
  return races;
}

}  // namespace

GmCareerMemory gm_career_memory(const GmCareerRecord& record, i64 turn) {
  GmCareerMemory memory;
  memory.item95_number = record.item95_number;
  memory.race_random_programs = record.race_random_programs;
  memory.races_before = races_before(record, turn);
  memory.answered_event_stories = record.answered_event_stories;
  memory.builder_carried_pick = record.builder.carried_pick;
  memory.year_goddess_races = year_goddess_races(record);
  memory.running_style = record.running_style;
  for (const auto& [start_turn, count] : record.race_starts_by_turn) {
    // The first start of a race is no retry: three starts on one turn add 2, a single start adds
    // nothing.
    if (start_turn < turn && count >= 2) memory.race_retries_before += count - 1;
  }
  // Counts the turns with a spirit use strictly before this one: {3, 10, 12} at turn 12 gives 2.
  memory.spirit_uses_before = static_cast<i64>(
      std::distance(record.spirit_use_turns.begin(), record.spirit_use_turns.lower_bound(turn)));
  memory.career_start_seen = record.career_start_seen;
  return memory;
}

}  // namespace velmor::engines
