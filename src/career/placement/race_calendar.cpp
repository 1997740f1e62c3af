/*
 * Builds the race calendar, sorted by turn, from either of two inputs: plain race rows, which are
 * cleaned, ranked and merged, or stored calendar records, which are read back strictly. Rows
 * without a usable turn or program id are dropped, while a stored record of the wrong shape
 * throws. The grade and aptitude rankings that the planner compares with are here too, so that
 * races and goals are measured on one scale.
 */
#include "career/placement/race_calendar.h"

#include <algorithm>

#include "career/placement/race_records.h"
#include "core/json/json.h"
#include "core/value/lookups.h"
#include "core/value/value.h"
#include "data/tables/record_values.h"

namespace velmor::career {
namespace {

struct Grade {
  i64 code;
  std::string_view text;
  i64 rank;
};

// The texts must be in upper case, because grade_rank_of_text raises its input to upper case
// before the search. A higher rank is a better grade, and 0 is kept for unknown ones.
constexpr Grade kGrades[] = {{100, "G1", kG1GradeRank},
                             {200, "G2", 4},
                             {300, "G3", 3},
                             {400, "OP", 2},
                             {700, "PRE-OP", kPreOpGradeRank}};

std::string value_word(const DynValue& value) { return to_lower(py_str_stripped(value)); }

std::string distance_axis(const DynValue& distance) {
  const std::string word = value_word(distance);
  if (word == "sprint" || word == "short") return "sprint";
  if (word == "medium" || word == "middle") return "medium";
  // An unknown word gives an empty axis instead of an error; the race stays in the calendar but
  // matches no aptitude.
  return word == "mile" || word == "long" ? word : "";
}

std::string surface_axis(const DynValue& terrain) {
  const std::string word = value_word(terrain);
  return word == "turf" || word == "dirt" ? word : "";
}

CalendarRace race_of_row(const DynValue& row, i64 turn, i64 program_id, DynValue name) {
  // A readable code wins over the grade text, even if the code is unknown and ranks 0.
  const std::optional<i64> grade_code = try_int(row["grade_raw"]);
  return {.program_id = program_id,
          .program_ids = {program_id},
          .race_id = py_or(row["race_id"], row["race_instance_id"]),
          .race_instance_id = row["race_instance_id"],
          .turn = turn,
          .date = py_or(row["date"], ""),
          .month = row["month"],
          .name = std::move(name),
          .name_jp = row["name_jp"],
          .grade = row["grade"],
          .grade_raw = row["grade_raw"],
          .grade_rank = grade_code ? grade_rank_of_code(*grade_code)
                                   : grade_rank_of_text(py_str_stripped(row["grade"])),
          .terrain = row["terrain"],
          .distance = row["distance"],
          .distance_m = row["distance_m"],
          .dist_axis = distance_axis(row["distance"]),
          .surf_axis = surface_axis(row["terrain"]),
          .fans = py_int_or_zero(row["fans"]),
          .need_fan_count = py_int_or_zero(row["need_fan_count"])};
}

std::vector<CalendarRace> calendar_from_race_rows(std::span<const DynValue> rows) {
  std::vector<CalendarRace> calendar;
  for (const DynValue& row : rows) {
    const i64 turn = data::int_or_zero_lenient(py_dict_get(row, "turn"));
    const i64 program_id = data::int_or_zero_lenient(row["program_id"]);
    if (turn == 0 || program_id == 0) continue;

    // The program id is the last resort for a name, so two nameless rows with different ids on one
    // turn are not merged.
    DynValue name = py_or(py_or(row["name_en"], row["name"]), row["name_jp"]);
    if (!name.truthy()) name = std::to_string(program_id);
    py_require_hashable(name);
    // Rows with the same turn and name are one race under several ids. Ids 101 and 205 give one
    // entry with program_id 101 and program_ids 101 and 205; all other fields come from the first
    // row.
    const auto same = std::ranges::find_if(
        calendar, [&](const CalendarRace& race) { return race.turn == turn && race.name == name; });
    if (same == calendar.end()) {
      calendar.push_back(race_of_row(row, turn, program_id, std::move(name)));
    } else {
      same->program_ids.push_back(program_id);
    }
  }
  return calendar;
}

// Reads the fields of a stored record, which is an object or an array, in declaration order.
class RecordReader {
 public:
  explicit RecordReader(const DynValue& record) : record_(record) {
    if (!record.is_object() && !record.is_array())
      throw invalid_type(record, "struct CalendarRace");
    // An array may be shorter than the full count only where the missing tail is optional. With 18
    // elements need_fan_count becomes 0; with 17 the required fans is missing and throws.
    if (record.items().size() > kFieldCount) throw invalid_length("fewer elements in array");
  }

  DynValue any(std::string_view name) {
    const DynValue* value = next(name);
    return value ? *value : DynValue();
  }

  i64 integer(std::string_view name) { return checked_integer(required(name)); }

  i64 integer_or_zero(std::string_view name) {
    const DynValue* value = next(name);
    // Only an absent field gives 0; a value that is there must be an integer.
    return value ? checked_integer(*value) : 0;
  }

  std::vector<i64> integers(std::string_view name) {
    const DynValue& list = required(name);
    if (!list.is_array()) throw invalid_type(list, "a sequence");
    std::vector<i64> numbers;
    for (const DynValue& item : list.items()) numbers.push_back(checked_integer(item));
    return numbers;
  }

  std::string text_or_empty(std::string_view name) {
    const DynValue value = any(name);
    if (!value.is_null() && !value.is_string()) throw invalid_type(value, "a string");
    return value.text();
  }

 private:
  // Must equal the number of fields that race_of_record reads, and the message in `required`
  // repeats it.
  static constexpr size_t kFieldCount = 19;

  static Error invalid_type(const DynValue& found, std::string_view expected) {
    return value_error(fmt::format("invalid type: {}, expected {}", json_dumps(found), expected));
  }

  Error invalid_length(std::string_view expected) const {
    return value_error(fmt::format("invalid length {}, expected {}", record_.size(), expected));
  }

  static i64 checked_integer(const DynValue& value) {
    if (!value.is_int()) throw invalid_type(value, "i64");
    // An integer that does not fit in i64 passes the type check above but has no value here.
    if (!value.as_int()) throw value_error(fmt::format("invalid value: {}, expected i64", value));
    return *value.as_int();
  }

  const DynValue* next(std::string_view name) {
    // Counts every read, optional or not, because an array has no names and the position alone
    // picks the field. Skipping a read would shift all the later ones.
    const size_t position = fields_read_++;
    if (record_.is_object()) return record_.find(name);
    return position < record_.size() ? &record_[position] : nullptr;
  }

  const DynValue& required(std::string_view name) {
    if (const DynValue* value = next(name)) return *value;
    if (record_.is_array()) throw invalid_length("struct CalendarRace with 19 elements");
    throw value_error(fmt::format("missing field `{}`", name));
  }

  const DynValue& record_;
  size_t fields_read_ = 0;
};

CalendarRace race_of_record(const DynValue& record) {
  RecordReader field(record);
  // Braced initialisers run from left to right, which array records depend on. Moving, adding or
  // dropping a field here changes which element each later field receives.
  return {.program_id = field.integer("program_id"),
          .program_ids = field.integers("program_ids"),
          .race_id = field.any("race_id"),
          .race_instance_id = field.any("race_instance_id"),
          .turn = field.integer("turn"),
          .date = field.any("date"),
          .month = field.any("month"),
          .name = field.any("name"),
          .name_jp = field.any("name_jp"),
          .grade = field.any("grade"),
          .grade_raw = field.any("grade_raw"),
          .grade_rank = field.integer("grade_rank"),
          .terrain = field.any("terrain"),
          .distance = field.any("distance"),
          .distance_m = field.any("distance_m"),
          .dist_axis = field.text_or_empty("dist_axis"),
          .surf_axis = field.text_or_empty("surf_axis"),
          .fans = field.integer("fans"),
          .need_fan_count = field.integer_or_zero("need_fan_count")};
}

}  // namespace

std::vector<CalendarRace> calendar_build(std::span<const DynValue> rows) {
  std::vector<CalendarRace> calendar;
  // The first row decides for the whole list, so the two kinds of input cannot be mixed.
  if (!rows.empty() && rows.front().contains("grade_rank")) {
    for (const DynValue& record : rows) calendar.push_back(race_of_record(record));
  } else {
    calendar = calendar_from_race_rows(rows);
  }
  // Stable, so races on one turn keep their input order, which settles ties when the planner
  // chooses among them.
  std::ranges::stable_sort(calendar, {}, &CalendarRace::turn);
  return calendar;
}

i64 grade_rank_of_code(i64 code) {
  const Grade* grade = std::ranges::find(kGrades, code, &Grade::code);
  return grade == std::end(kGrades) ? 0 : grade->rank;
}

i64 grade_rank_of_text(std::string_view text) {
  const Grade* grade = std::ranges::find(kGrades, to_upper(text), &Grade::text);
  return grade == std::end(kGrades) ? 0 : grade->rank;
}

i64 aptitude_letter_rank(std::string_view letter) {
  constexpr std::string_view kLetters = "GFEDCBAS";
  const std::string upper = to_upper(py_strip(letter));
  // The length test refuses an empty text and a run such as "BA", which occurs in the letters.
  // Anything unknown counts as "A", which stands at index 6 and ranks 7; "G" ranks 1 and "S" 8, so
  // the result is never 0.
  const bool known = upper.size() == 1 && contains(kLetters, upper);
  return static_cast<i64>(kLetters.find(known ? upper.front() : 'A')) + 1;
}

}  // namespace velmor::career
