/*
 * Loads three JSON files of the data folder into memory and answers lookups by story id from
 * there. `refresh` compares the files' stamps with those of its last pass and reloads when one
 * differs. Each loader catches its own errors, so one broken file does not keep the others from
 * loading. The option texts come from the constructor's document instead, and a refresh leaves
 * them alone.
 */
#include "career/events/event_book.h"

#include "career/events/event_log.h"
#include "career/events/event_options.h"
#include "core/files/files.h"
#include "core/json/json.h"
#include "core/ranges.h"
#include "core/value/value.h"
#include "data/files/file_names.h"

namespace velmor::career {
namespace {

// Rethrows a parse error as a value error with the line and column in its text. A list or a bare
// number is refused too, because the loaders go on to walk the members.
DynValue parse_object(std::string_view text, std::string_view what) {
  DynValue document;
  try {
    document = json_loads_value(text);
  } catch (const JSONDecodeError& error) {
    throw value_error(fmt::format("{} at line {} column {}", error.msg, error.lineno, error.colno));
  }
  if (!document.is_object()) throw value_error(fmt::format("{} is not a JSON object", what));
  return document;
}

// Gives nothing both for an absent file and for one whose query throws; `refresh` then leaves
// either unread.
std::optional<platform::FileInfo> stamp_of(const Path& file) {
  return attempt([&] { return platform::file_info(file); }).value_or(std::nullopt);
}

// An integer, or its digits as a text after any number of minus signs.
std::optional<i64> pick_number(const DynValue& value) {
  if (!value.is_string()) return value.as_int();
  const std::string_view digits = lstrip_chars(value.text(), "-");
  const std::optional<i64> number =
      is_ascii_digits(digits) ? parse_plain_int(digits) : std::nullopt;
  // The sign counts once however many there are: "--3" leaves the digits "3" and gives -3.
  return number && value.text().starts_with('-') ? -*number : number;
}

}  // namespace

EventOptionTexts event_option_texts_map(const DynValue& event_data) {
  EventOptionTexts by_story;
  for (const DynValue& event : event_data.items()) {
    std::vector<std::string> texts;
    for (const DynValue& option : event["options"].items())
      texts.push_back(option["effect"].text());
    // Skipped before its ids are looked at, so that a record without options does not claim a
    // story for which a later record has texts.
    if (texts.empty()) continue;
    for (const DynValue& id : event["story_ids"].items()) {
      // Ids are compared as text, so the number 501 and the text "501" name the same story.
      if (const auto story = value_key_text(id)) by_story.try_emplace(*story, texts);
    }
  }
  return by_story;
}

DynValue outcome_table_parse(std::string_view text) {
  return parse_object(text, "the outcome table");
}

EventBook::EventBook(const Path& base_folder, const DynValue& event_options)
    : base_folder_(base_folder), option_texts_(event_option_texts_map(event_options)) {}

void EventBook::refresh() {
  if (!base_folder_) return;
  const Path table = data::data_file_path(*base_folder_, data::file::kEventOutcomes);
  const Path names = data::data_file_path(*base_folder_, data::file::kEventNames);
  const Path picks = data::data_file_path(*base_folder_, data::file::kEventPicks);
  const Stamps stamps{stamp_of(table), stamp_of(names), stamp_of(picks)};
  if (stamps_ == stamps) return;
  // Stored before loading, so a file that fails to parse is not read and logged again until some
  // stamp changes.
  stamps_ = stamps;

  // Without its file, what we know stays; but a pick that the user has removed must not.
  const auto& [has_table, has_names, has_picks] = stamps;
  // A change in one file reloads all that exist, so the picks are rebuilt even when another file
  // was the one edited.
  user_picks_.clear();
  if (has_table) load_outcome_table(table);
  if (has_names) load_story_names(names);
  if (has_picks) load_user_picks(picks);
}

std::optional<std::string_view> EventBook::event_name_lookup(const std::string& story) const {
  if (const std::string* name = find_in(story_names_, story)) return *name;
  return std::nullopt;
}

// A stored 0 reads the same as no entry.
i64 EventBook::user_pick(const std::string& story) const { return value_or(user_picks_, story); }

std::vector<std::string> EventBook::option_texts(const std::string& story) const {
  return value_or(option_texts_, story);
}

void EventBook::load_outcome_table(const Path& file) {
  try {
    outcome_table_ = outcome_table_parse(read_text_file(file));
  } catch (const Error& error) {
    kEventLog.error("[Events] Could not read {} ({}); events unmapped", file.filename().string(),
                    error.what());
  }
}

void EventBook::load_story_names(const Path& file) {
  try {
    const DynValue names = parse_object(read_text_file(file), "the names file");
    // Cleared after the parse has succeeded; done earlier, a broken file would cost the previous
    // names.
    story_names_.clear();
    for (const auto& [story, name] : names.members()) {
      if (name.is_string()) story_names_[story] = name.text();
    }
  } catch (const Error& error) {
    kEventLog.warn("[Events] Could not read {} ({}); keeping the previous names",
                   file.filename().string(), error.what());
  }
}

void EventBook::load_user_picks(const Path& file) {
  try {
    const DynValue picks = parse_object(read_text_file(file), "the overrides file");
    for (const auto& [story, pick] : picks.members()) {
      // An entry that gives no number is dropped silently, and the other picks still count.
      if (const std::optional<i64> number = pick_number(pick)) user_picks_[story] = *number;
    }
  } catch (const Error& error) {
    kEventLog.warn("[Events] Could not read {} ({}); no Events-page picks",
                   file.filename().string(), error.what());
  }
}

}  // namespace velmor::career
