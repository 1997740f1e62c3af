/*
 * Builds the file name and the content of a report on one event. Each option is paired with the
 * reward rows whose select_index equals its key from option_keys, so that choice and reward stand
 * together, next to the raw event.
 */
#include "career/events/unmapped_report.h"

#include <algorithm>

#include "career/events/event_options.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

constexpr size_t kLongestNamePart = 64;

std::string file_name_part(std::string_view text) {
  std::string part(text.substr(0, kLongestNamePart));
  // Tested byte by byte, so a character of several bytes is judged in pieces and the length stays
  // the same.
  std::ranges::replace_if(
      part, [](const char& c) { return !text_len_ok(std::string_view(&c, 1)); }, '_');
  return part;
}

DynValue option_with_rewards(const DynValue& option, i64 key, const DynArray& reward_rows) {
  DynValue entry = option.is_object() ? option : DynObject{{"choice", option}};
  DynArray rows = reward_rows;
  // A row whose select_index cannot be read equals no key and is dropped. A single remaining row
  // is stored bare, several as an array.
  std::erase_if(rows,
                [&](const DynValue& row) { return int_of_value(row["select_index"]) != key; });
  if (!rows.empty()) entry.set("reward_data", rows.size() == 1 ? rows.front() : DynValue(rows));
  return entry;
}

}  // namespace

std::string unmapped_report_name(std::string_view chara, std::string_view story,
                                 size_t option_count) {
  return fmt::format("unmapped_chara_{}_story_{}_choices_{}.json", file_name_part(chara),
                     file_name_part(story), option_count);
}

DynValue unmapped_payload_build(const DynValue& event, const DynArray& options,
                                const DynArray& reward_rows, std::string_view event_name,
                                std::string_view story) {
  const std::vector<i64> keys = option_keys(options);
  DynArray choices;
  // Needs option_keys to return a key for each option.
  for (size_t i = 0; i < options.size(); ++i) {
    choices.push_back(option_with_rewards(options[i], keys[i], reward_rows));
  }
  return DynObject{{"event_name", event_name},       {"story_id", story},
                   {"event_id", event["event_id"]},  {"chara_id", event["chara_id"]},
                   {"choice_count", options.size()}, {"rows_by", "answer"},
                   {"choices", std::move(choices)},  {"raw_event_payload", event}};
}

}  // namespace velmor::career
