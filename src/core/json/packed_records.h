// Records that are kept for long and read now and then, such as every trained character of an
// account, held as compact JSON text, deflated: a record takes a small part of the memory of its
// DynValue. Reading one unpacks and parses it again, so a loop over many pairs should unpack them
// once beforehand.
//
//   PackedRecords by_id;
//   by_id.set("12", record);
//   const DynValue again = by_id["12"];  // an equal copy; null when there is none
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor {

class PackedRecords {
 public:
  size_t size() const noexcept { return slots_.size(); }
  bool empty() const noexcept { return slots_.empty(); }
  bool contains(std::string_view key) const noexcept { return slots_.contains(key); }

  // A copy of the record, or null.
  DynValue operator[](std::string_view key) const;
  // An existing key keeps its position; a new one goes to the end.
  void set(std::string_view key, const DynValue& record);
  void clear() noexcept;
  // Gives back the room that the settings left spare.
  void shrink_to_fit();

  // Every record, as an object in the order of their keys' first setting.
  DynValue unpacked() const;

 private:
  DynValue unpacked_at(const DynValue& slot) const;
  std::string_view text_at(const DynValue& slot) const;  // deflated
  // Drops the texts that no key uses any more, once they are most of them.
  void compact_if_wasteful();

  // Fast, and most of what the best level would save: records repeat their member names.
  static constexpr int kPackLevel = 1;

  DynObject slots_;                               // key -> the index of its span
  std::vector<std::pair<size_t, size_t>> spans_;  // offset and length in texts_
  // The records' texts one after another, in a single block: a block for each would be made amid
  // the large replies they come from, and would keep the memory those leave from going back to
  // the system.
  std::string texts_;
  size_t unused_ = 0;
};

}  // namespace velmor
