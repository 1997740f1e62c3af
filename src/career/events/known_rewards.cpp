/*
 * Rebuilds reward rows from the outcome table's details, in the same fields that the scorer reads
 * from a preview. kb_reward_rows_build goes through the candidate records in order, and
 * rows_of_details turns each answer of a record into one row of gains. An answer's gains are added
 * in a fixed sequence: plain changes, skill hints, gained conditions, lost conditions. Details of
 * the wrong shape throw an error that names the answer.
 */
#include "career/events/known_rewards.h"

#include <algorithm>
#include <cmath>

#include "career/events/event_options.h"
#include "career/events/outcome_table.h"
#include "career/state/stats.h"
#include "core/value/value.h"
#include "core/value/whole_number.h"

namespace velmor::career {
namespace {

// The numbers become the subject of a Raise or Lower gain, and the order here is the order of
// those gains in the row.
constexpr std::pair<std::string_view, i64> kChangeTargets[] = {{"speed", 1},
                                                               {"stamina", 2},
                                                               {"power", 3},
                                                               {"guts", 4},
                                                               {"wit", 5},
                                                               {"vital", kEnergyTarget},
                                                               {"motivation", kMoodTarget},
                                                               {"skill_point", kSkillPointTarget}};

// Up to here a float holds every integer exactly.
constexpr double kLargestExactFloat = 9e15;

DynValue gain_param_build(GainKind kind, i64 subject, double amount) {
  // Whole amounts are stored as integers, so 10.0 becomes 10 while 2.5 stays a float. The size
  // limit is tested first because converting a double beyond the range of i64 is undefined.
  const bool whole = amount == std::trunc(amount) && std::abs(amount) < kLargestExactFloat;
  return DynObject{
      {"display_id", static_cast<i64>(kind)},
      {"effect_value_0", subject},
      {"effect_value_1", whole ? DynValue(static_cast<i64>(amount)) : DynValue(amount)}};
}

void add_changes(const DynEntry& answer, DynArray& gains) {
  for (const auto& [key, target] : kChangeTargets) {
    if (answer.value[key].is_null()) continue;
    const std::optional<double> change = number_of_value(answer.value[key]);
    if (!change) throw value_error(fmt::format("details[{}].{} is not a number", answer.key, key));
    // Zeros are left out, so an answer that lists nothing but zeros counts as having no gains.
    if (*change == 0) continue;
    // The sign moves into the kind: speed -10 becomes Lower with subject 1 and amount 10. The
    // scorer negates that amount again, so a negative one here would count as a gain.
    gains.push_back(gain_param_build(*change > 0 ? GainKind::Raise : GainKind::Lower, target,
                                     std::abs(*change)));
  }
}

void add_hints(const DynEntry& answer, DynArray& gains) {
  using Hint = std::pair<i64, double>;
  std::vector<Hint> hints;
  for (const auto& [key, level] : answer.value["gained_skill_hints"].members()) {
    const std::optional<i64> skill = whole_number_of(key);
    if (!skill)
      throw value_error(fmt::format("details[{}] has a non-numeric skill id", answer.key));
    // A level that is no number counts as 1, whereas a skill id that is no number is an error.
    hints.emplace_back(*skill, number_of_value(level).value_or(1));
  }
  // Sorting by the numeric id makes the order independent of how the record stores its hints.
  std::ranges::stable_sort(hints, {}, &Hint::first);
  for (const auto& [skill, level] : hints) {
    gains.push_back(gain_param_build(GainKind::SkillHint, skill, level));
  }
}

void add_conditions(const DynEntry& answer, std::string_view key, GainKind kind, DynArray& gains) {
  for (const DynValue& item : answer.value[key].items()) {
    const std::optional<i64> condition = int_of_value(item);
    if (!condition)
      throw value_error(fmt::format("details[{}].{} holds a non-id", answer.key, key));
    // A condition has no size, so the amount is 0; the id alone tells the scorer which one is
    // meant.
    gains.push_back(gain_param_build(kind, *condition, 0));
  }
}

DynArray gains_of_answer(const DynEntry& answer) {
  if (!answer.value.is_object()) {
    throw value_error(fmt::format("details[{}] is not an object", answer.key));
  }
  DynArray gains;
  add_changes(answer, gains);
  add_hints(answer, gains);
  add_conditions(answer, "gained_conditions", GainKind::BadCondition, gains);
  add_conditions(answer, "lost_conditions", GainKind::Cure, gains);
  return gains;
}

// The numbered answers first, in order; then any others as they are stored.
DynArray rows_of_details(const DynObject& details) {
  std::vector<const DynEntry*> answers;
  for (const DynEntry& answer : details) answers.push_back(&answer);
  std::ranges::stable_sort(answers, {}, [](const DynEntry* answer) {
    const std::optional<i64> number = whole_number_of(answer->key);
    // False sorts before true, so numbered answers lead, and by value: "10", "x", "2" become 2,
    // 10, x. Answers without a number compare equal, and the stable sort leaves them in stored
    // order.
    return std::pair(!number, number);
  });

  DynArray rows;
  for (const DynEntry* answer : answers) {
    DynArray gains = gains_of_answer(*answer);
    // An answer without gains gets no row. If that holds for all answers of a record, the caller
    // moves on to the next one.
    if (gains.empty()) continue;
    const std::optional<i64> number = whole_number_of(answer->key);
    // A numeric key becomes an integer, like the select_index of an option; other keys stay text.
    rows.push_back(DynObject{{"select_index", number ? DynValue(*number) : DynValue(answer->key)},
                             {"gain_param_array", std::move(gains)}});
  }
  return rows;
}

}  // namespace

DynArray kb_reward_rows_build(const EventBook& book, const std::string& story) {
  for (const DynValue* record :
       event_record_candidates(book.outcome_table(), story, book.event_name_lookup(story))) {
    DynArray rows = rows_of_details((*record)["details"].members());
    // The first record with rows is used alone; rows of different records are not mixed.
    if (!rows.empty()) return rows;
  }
  return {};
}

}  // namespace velmor::career
