// The option that the user fixed for the events of a story on the Events page, kept in one file of
// the data folder for the whole program. Careers read the same file before each event, so a change
// here counts from the next event on.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "core/value/detail_value.h"
#include "platform/files.h"

namespace velmor::career {

// Story id -> the option's position, from 1. Integers beyond 64 bits are kept as their digits.
using EventOverrideMap = DetailValue;

// A file that exists and cannot be used: one that a write would lose.
class EventOverridesUnreadable : public Error {
 public:
  using Error::Error;
};

// A write that failed; the message is the system's.
class EventOverridesWriteFailed : public Error {
 public:
  using Error::Error;
};

// The file in the data folder under `base_folder`.
Path event_overrides_path(const Path& base_folder);

// The map as the file holds it. A missing file holds none. Values become integers as int() makes
// them, and entries that int() refuses are left out. Throws EventOverridesUnreadable for a file
// that cannot be read or is no JSON object, and a ValueError for an infinite value.
EventOverrideMap event_overrides_load(const Path& file);

// Safe to use from any thread: each change reads, changes and writes the whole file under one lock.
class EventOverrideStore {
 public:
  explicit EventOverrideStore(Path file) : file_(std::move(file)) {}

  const Path& file() const { return file_; }
  EventOverrideMap read() const { return event_overrides_load(file_); }

  // Sets the stories to `position`, or forgets them when it is 0 or less, and answers the map.
  EventOverrideMap set(const std::vector<std::string>& stories, i64 position);
  // Empties the file, also one that could not be read; answers how many entries it held.
  size_t clear();

 private:
  void write(const EventOverrideMap& overrides) const;

  Path file_;
  std::mutex lock_;
};

}  // namespace velmor::career
