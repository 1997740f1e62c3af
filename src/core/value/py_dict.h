// A dictionary whose keys are values, compared as the script language does: 1, 1.0 and true name
// one entry and "1" another. A list or an object as a key throws TypeError.
#pragma once

#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor {

class PyDict {
 public:
  using Entry = std::pair<DynValue, DynValue>;

  const DynValue* find(const DynValue& key) const;
  // An existing entry keeps its position and the key that it was first stored with.
  void set(DynValue key, DynValue value);

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::optional<size_t> position_of(const DynValue& key) const;

  std::vector<Entry> entries_;
  std::unordered_map<i64, size_t> integer_index_;
};

// Parses a JSON list of records and files each under its member `key`; the last of equal keys
// holds.
PyDict json_records_index(std::string_view json_text, std::string_view key);

}  // namespace velmor
