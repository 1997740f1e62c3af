// The list of events that the Events page shows: the shipped event records, completed once with
// what the game's tables, the known option texts and earlier careers tell about them. Careers that
// met an event without knowing it left its story and choices behind; a story that fits exactly one
// listed event by its owner and number of options is learned for that event, and kept.
#pragma once

#include <atomic>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "career/planning/event_tables.h"
#include "core/sync/guarded.h"
#include "core/value/dyn_value.h"

namespace velmor::career {

// Where an event comes from: a kind ("voz" a trainee card, "support" a support card) and an id.
struct EventSource {
  std::string kind;
  i64 id = 0;
};

// "<name>|<first source>", under which stories are learned for an event. Throws the script
// language's errors for a record that is no object, or for sources that cannot be indexed.
std::string event_key(const DynValue& record);
// The sources of the form "<kind>:<id>[-<more>]" whose id is a 64-bit integer.
std::vector<EventSource> event_sources(const DynValue& sources);
// The stories whose owner one of the sources is, in the given order.
std::vector<std::string> story_owned_by_sources(const std::vector<std::string>& stories,
                                                const std::vector<EventSource>& sources,
                                                const EventTables& tables);
// Adds the stories learned for each event key to the records of that key. Throws as the script
// language would for values of the wrong kind; what was added until then stays.
void merge_story_ids(DynArray& records, const DynValue& learned);
// The record of an event that only the game's data knows.
DynValue story_event_entry(const std::string& story, std::string_view name, DynArray options,
                           const EventTables& tables);
// The story ids that the records name.
std::set<std::string> story_id_set(const DynArray& records);

struct CatalogueFiles {
  Path base_folder;
  Path runtime_folder;
};

// Shared by the threads of the dashboard.
class EventCatalogue {
 public:
  // Starts from the shipped event records, with the stories learned before applied.
  EventCatalogue(const DynValue& event_options, CatalogueFiles files);

  // The first call completes the list and answers what it learned: {"added", "ambiguous",
  // "unmatched", "display_only_remaining"}; later calls answer nothing. Throws when a record is
  // no object.
  std::optional<DynValue> merge_once();
  DynArray records() const { return *records_.lock(); }

  const CatalogueFiles& files() const { return files_; }

 private:
  CatalogueFiles files_;
  Guarded<DynArray> records_;
  std::atomic<bool> merged_ = false;
};

// The rows of the Events page: each record with what the outcome table and earlier careers say of
// its event. Throws for a record or an observation of the wrong kind.
DynArray event_config_rows(const DynArray& records, const DynObject& outcomes,
                           const DynValue& observations);

// Story id -> what careers recorded about meeting it; empty when the file cannot be used.
DynValue event_observations_read(const Path& runtime_folder);

}  // namespace velmor::career
