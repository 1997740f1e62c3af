// What a career writes down about the events it meets: the seen log, which counts every decided
// event, and one report for each kind of event that the outcome table does not know.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/value/dyn_value.h"

namespace velmor::career {

// One decided event, for the seen log.
struct EventSighting {
  std::string story;
  std::string event_name;
  size_t num_choices = 0;
  i64 picked = 0;
  std::string_view source;
  DynValue support_card_id;  // Null keeps the one seen before.
};

class EventRecorder {
 public:
  // The seen log lies in the runtime folder, the reports under the base folder.
  EventRecorder(const std::filesystem::path& base_folder,
                const std::filesystem::path& runtime_folder);

  // Throws when the seen log cannot be read or written.
  void note_seen(const EventSighting& sighting) const;

  // Whether a whole report is stored under this file name.
  bool unmapped_report_exists(std::string_view name) const;
  // Answers the file's path. A damaged report is replaced; a whole one stays, and the call throws.
  std::filesystem::path unmapped_report_save(std::string_view name, const DynValue& report) const;

 private:
  std::filesystem::path seen_log_;
  std::filesystem::path reports_folder_;
};

// Where the reports of unmapped events are kept.
std::filesystem::path unmapped_events_folder(const std::filesystem::path& base_folder);

}  // namespace velmor::career
