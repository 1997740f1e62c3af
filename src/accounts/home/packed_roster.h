// The "parents" of the home data: every veteran of the box, and the guests of the lenders. The
// program keeps them for its whole life, and a full box as DynValue trees was the largest thing it
// held, so each entry is kept as its compact JSON text, deflated, beside the two members that most
// readers look for. Reading an entry unpacks and parses it again: a reader that wants one veteran
// finds it by those members first.
//
//   PackedRoster parents(home["parents"].items());
//   for (size_t at = 0; at < parents.size(); ++at)
//     if (quiet_int(parents.instance_id(at)) == id) return parents.entry(at);
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::accounts {

class PackedRoster {
 public:
  PackedRoster() = default;
  explicit PackedRoster(const DynArray& entries);

  size_t size() const noexcept { return packed_.size(); }
  bool empty() const noexcept { return packed_.empty(); }
  // The entry's "instance_id" as it stands, and whether its "_is_guest" is truthy.
  const DynValue& instance_id(size_t at) const { return packed_.at(at).instance_id; }
  bool is_guest(size_t at) const { return packed_.at(at).is_guest; }

  // An equal copy of the entry as it was set.
  DynValue entry(size_t at) const;
  // Every entry, in order.
  DynArray entries() const;

  void set(size_t at, const DynValue& entry);
  void push(const DynValue& entry);
  // Takes out the entries at which `remove` is true; the others keep their order.
  void erase_if(const std::function<bool(size_t at)>& remove);
  // Gives back the room that the pushes left spare.
  void shrink_to_fit();

 private:
  struct Packed {
    DynValue instance_id;
    bool is_guest = false;
    size_t offset = 0;  // in texts_
    size_t length = 0;
  };
  Packed packed_of(const DynValue& entry);
  DynValue unpacked(const Packed& packed) const;
  std::string_view text_of(const Packed& packed) const;  // deflated
  // Drops the texts that no entry uses any more, once they are most of them.
  void compact_if_wasteful();

  // Fast, and most of what the best level would save: an entry repeats its member names.
  static constexpr int kPackLevel = 1;

  std::vector<Packed> packed_;
  // The texts one after another, in a single block: a text of its own for each veteran would be
  // made amid the home refresh's large replies, and would keep the memory they leave from going
  // back to the system.
  std::string texts_;
  size_t unused_ = 0;
};

}  // namespace velmor::accounts
