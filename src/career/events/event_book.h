// What the program knows of events before it meets them, read from the files of the data folder.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/value/dyn_value.h"
#include "platform/files.h"

namespace velmor::career {

// Story id -> the effect text of each option, in the event's order.
using EventOptionTexts = std::unordered_map<std::string, std::vector<std::string>>;

// From a list of event records. The first record that names a story wins.
EventOptionTexts event_option_texts_map(const DynValue& event_data);

// The outcome table out of its file's text; throws unless that is a JSON object.
DynValue outcome_table_parse(std::string_view text);

// A story is named by the text of its id. A book belongs to one thread.
class EventBook {
 public:
  // Knows no event and reads no file.
  EventBook() = default;
  // `event_options` is the document of event records. The files are first read by `refresh`.
  EventBook(const std::filesystem::path& base_folder, const DynValue& event_options);

  // Reads the files again when one of them has changed, so that an edit on the Events page counts
  // from the next event on. A file that cannot be read is logged; nothing here fails.
  void refresh();

  // Story id or "event:<name>" -> {"event_name", "outcomes", "details"}.
  const DynObject& outcome_table() const { return outcome_table_.members(); }
  std::optional<std::string_view> event_name_lookup(const std::string& story) const;
  // The option that the user picked on the Events page, counted from 1; 0 for none.
  i64 user_pick(const std::string& story) const;
  // Empty for an unknown story.
  std::vector<std::string> option_texts(const std::string& story) const;

 private:
  using Stamps = std::array<std::optional<platform::FileInfo>, 3>;

  void load_outcome_table(const std::filesystem::path& file);
  void load_story_names(const std::filesystem::path& file);
  void load_user_picks(const std::filesystem::path& file);

  std::optional<std::filesystem::path> base_folder_;
  std::optional<Stamps> stamps_;
  DynValue outcome_table_;
  std::unordered_map<std::string, std::string> story_names_;
  std::unordered_map<std::string, i64> user_picks_;
  EventOptionTexts option_texts_;
};

}  // namespace velmor::career
