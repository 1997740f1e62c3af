/*
 * Finds what the outcome table knows about an event and reads its good and bad marks against the
 * options on offer. Records are sought by story id first and then by event name, in two ways:
 * event_record_candidates lists all that might fit, while event_record_with_outcomes settles on
 * one, borrowing from another story only when the match is unique. The functions that read marks
 * take positions counted from 1. The records are handed out as pointers into the table, so they
 * hold only as long as the table stays unchanged.
 */
#include "career/events/outcome_table.h"

#include <algorithm>

#include "career/events/event_options.h"
#include "core/value/value.h"
#include "core/value/whole_number.h"

namespace velmor::career {
namespace {

// The last digits of a story id number the event; those before them name the card.
constexpr size_t kEventDigits = 3;

// Runs of spaces and letter case are evened out: "  New   Year " becomes "new year".
std::string comparable_name(std::string_view name) {
  return to_lower(join(py_str_split(name), " "));
}

// Expects a name already in lower case, since capitals would be blanked like punctuation. "new
// year's day" gives "event:new_year_s_day", and a name without such letters or digits gives
// "event:unnamed".
std::string event_name_key(std::string name) {
  std::ranges::replace_if(
      name, [](char c) { return !(c >= 'a' && c <= 'z') && !(c >= '0' && c <= '9'); }, ' ');
  const std::string slug = join(py_str_split(name), "_");
  return fmt::format("event:{}", slug.empty() ? "unnamed" : slug);
}

bool has_outcomes(const DynValue& record) { return !record["outcomes"].members().empty(); }

bool marks_fit(const DynValue& record, size_t option_count) {
  return std::ranges::none_of(record["outcomes"].members(), [&](const DynEntry& mark) {
    // Marks 1 to 3 do not fit two options. A key that is no number never rules a record out,
    // because an empty optional compares below any number.
    return whole_number_of(mark.key) > static_cast<i64>(option_count);
  });
}

std::vector<const DynValue*> event_record_alternates(const EventBook& book,
                                                     const std::string& story,
                                                     size_t option_count) {
  const std::optional<std::string_view> name = book.event_name_lookup(story);
  if (!name || char_count(story) < kEventDigits) return {};
  const std::string_view suffix = py_str_tail(story, kEventDigits);
  std::vector<const DynValue*> records;
  for (const auto& [key, record] : book.outcome_table()) {
    // A sister story shares the last three digits and the name but has another id, and its marks
    // must fit the options at hand.
    if (key != story && key.ends_with(suffix) && book.event_name_lookup(key) == name &&
        has_outcomes(record) && marks_fit(record, option_count)) {
      records.push_back(&record);
    }
  }
  return records;
}

}  // namespace

std::vector<const DynValue*> event_record_candidates(const DynObject& table, std::string_view story,
                                                     std::optional<std::string_view> event_name) {
  std::vector<const DynValue*> records;
  if (table[story].is_object()) records.push_back(&table[story]);
  const std::string name = comparable_name(event_name.value_or(""));
  // Without this return, an empty name would match all records that have no name.
  if (name.empty()) return records;

  if (const DynValue& named = table[event_name_key(name)]; named.is_object()) {
    records.push_back(&named);
  }
  for (const auto& [key, record] : table) {
    // A record found above can be listed again here, so callers must cope with duplicates.
    if (comparable_name(record["event_name"].text()) == name) records.push_back(&record);
  }
  return records;
}

const DynValue* event_record_with_outcomes(const EventBook& book, const std::string& story,
                                           size_t option_count) {
  const DynValue& own = book.outcome_table()[story];
  if (has_outcomes(own)) return &own;
  const std::vector<const DynValue*> sisters = event_record_alternates(book, story, option_count);
  // Two or more sisters might disagree, so none is used then, and the story's own record is
  // returned without outcomes, or null if there is none.
  if (sisters.size() == 1) return sisters.front();
  return own.is_object() ? &own : nullptr;
}

const std::string& option_text_of(const DynValue& marks, const DynArray& options, size_t position) {
  // A mark under the position wins; the option's select_index is tried only when there is none.
  if (const DynValue* mark = marks.find(std::to_string(position))) return mark->text();
  const std::optional<i64> index = int_of_value(options.at(position - 1)["select_index"]);
  return (index ? marks[std::to_string(*index)] : DynValue::null()).text();
}

std::vector<size_t> outcome_table_favourites(const DynValue& outcomes, const DynArray& options) {
  std::vector<size_t> good;
  std::optional<size_t> first_harmless;
  for (size_t position = 1; position <= options.size(); ++position) {
    const std::string& mark = option_text_of(outcomes, options, position);
    if (mark == "good") good.push_back(position);
    if (mark != "bad" && !first_harmless) first_harmless = position;
  }
  // Without a good mark, the first option not marked bad stands in, and an unmarked one qualifies:
  // bad, unmarked, unmarked gives position 2. If all are bad, the answer is 1.
  if (good.empty()) good.push_back(first_harmless.value_or(1));
  return good;
}

std::vector<i64> bad_options_of(const EventBook& book, const DynValue& event) {
  const DynArray& options = event["event_contents_info"]["choice_array"].items();
  const std::string story = value_key_text(event["story_id"]).value_or("");
  const DynValue* record = event_record_with_outcomes(book, story, options.size());
  std::vector<i64> bad;
  for (size_t position = 1; record && position <= options.size(); ++position) {
    if (option_text_of((*record)["outcomes"], options, position) == "bad") {
      // The result holds the keys that are sent to the game, not positions.
      bad.push_back(option_send_key(options, position));
    }
  }
  return bad;
}

}  // namespace velmor::career
