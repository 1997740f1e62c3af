// Records that are kept for long and read now and then, such as every trained character of an
// account, held as compact JSON text: a record takes about a fifth of the memory of its DynValue.
// Reading one parses it again, so a loop over many pairs should unpack them once beforehand.
//
//   PackedRecords by_id;
//   by_id.set("12", record);
//   const DynValue again = by_id["12"];  // an equal copy; null when there is none
#pragma once

#include <string>
#include <string_view>

#include "core/value/dyn_value.h"

namespace velmor {

class PackedRecords {
 public:
  size_t size() const noexcept { return texts_.size(); }
  bool empty() const noexcept { return texts_.empty(); }
  bool contains(std::string_view key) const noexcept { return texts_.contains(key); }

  // A copy of the record, or null.
  DynValue operator[](std::string_view key) const;
  // An existing key keeps its position; a new one goes to the end.
  void set(std::string_view key, const DynValue& record);
  void clear() noexcept { texts_.clear(); }

  // Every record, as an object in the order of their keys' first setting.
  DynValue unpacked() const;

 private:
  DynObject texts_;  // key -> the record's JSON text
};

}  // namespace velmor
