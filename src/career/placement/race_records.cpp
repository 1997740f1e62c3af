/*
 * Makes the plan records and reads them back leniently. The readers share one rule: a falsy value
 * counts as 0, while a missing member or a truthy value that is no number gives nothing, and
 * callers rely on that difference.
 */
#include "career/placement/race_records.h"

#include "core/ranges.h"
#include "core/value/value.h"
#include "data/routes/calendar.h"

namespace velmor::career {
namespace {

std::optional<i64> int_or_zero_opt(const DynValue& value) {
  return value.truthy() ? try_int(value) : 0;
}

std::optional<i64> int_member(const DynValue& record, std::string_view key) {
  const DynValue* member = record.find(key);
  return member ? int_or_zero_opt(*member) : std::nullopt;
}

}  // namespace

DynValue race_turn_record(i64 turn, i64 program_id) {
  return DynObject{
      {"year", data::career_year_of(turn)}, {"turn", turn}, {"program_id", program_id}};
}

std::optional<TurnRace> race_program_and_turn(const DynValue& record) {
  const std::optional<i64> program_id = int_member(record, "program_id");
  const std::optional<i64> turn = int_member(record, "turn");
  if (!program_id || !turn) return std::nullopt;
  return TurnRace{.turn = *turn, .program_id = *program_id};
}

std::optional<i64> race_turn_of(const DynValue& record, const YearProgramTurns& turns) {
  // A missing or unreadable turn is not equal to 0 either, so it returns nothing right here. Only
  // a turn that reads as 0 goes on to the lookup: with year 2 and program 45 the result is the
  // turn stored under (2, 45).
  if (const std::optional<i64> turn = int_member(record, "turn"); turn != 0) return turn;
  const std::optional<i64> year = int_member(record, "year");
  const std::optional<i64> program_id = int_member(record, "program_id");
  const i64 turn = year && program_id ? value_or(turns, std::pair(*year, *program_id)) : 0;
  return turn != 0 ? std::optional(turn) : std::nullopt;
}

std::set<i64> positive_int_set(const DynValue& value) {
  std::set<i64> ids;
  for (const DynValue& item : py_items(value)) {
    // Entries that are no number become 0 and drop out with the rest that are not above 0.
    if (const i64 id = try_int(item).value_or(0); id > 0) ids.insert(id);
  }
  return ids;
}

std::optional<RaceAptitudes> race_aptitudes_of(const DynValue& card_aptitudes, i64 card_id) {
  const DynArray& row = card_aptitudes[std::to_string(card_id)].items();
  RaceAptitudes grades{};
  // Grades are all or nothing: a short row or one unreadable grade rejects the card, and extra
  // entries are ignored. race_fill_context_build then turns to the objectives.
  if (row.size() < grades.size()) return std::nullopt;
  for (size_t i = 0; i < grades.size(); ++i) {
    const std::optional<i64> grade = int_or_zero_opt(row[i]);
    if (!grade) return std::nullopt;
    grades[i] = *grade;
  }
  return grades;
}

}  // namespace velmor::career
