// The "parents" of the home data: every veteran of the box, and the guests of the lenders. The
// program keeps them for its whole life, and a full box as DynValue trees was the largest thing it
// held, so each entry is kept as its compact JSON text, about a fifth of the memory, beside the two
// members that most readers look for. Reading an entry parses it again: a reader that wants one
// veteran finds it by those members first.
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

 private:
  struct Packed {
    DynValue instance_id;
    bool is_guest = false;
    std::string text;
  };
  static Packed packed_of(const DynValue& entry);

  std::vector<Packed> packed_;
};

}  // namespace velmor::accounts
