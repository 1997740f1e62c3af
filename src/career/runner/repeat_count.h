// Counts how often the same thing has happened in a row, so that a retry can be given up.
#pragma once

#include <optional>
#include <utility>

#include "platform/types.h"

namespace velmor::career {

template <class Key>
class RepeatCount {
 public:
  // Answers 1 when the key differs from the last one noted, and one more with each repeat.
  i64 note(Key key) {
    count_ = last_ == key ? count_ + 1 : 1;
    last_ = std::move(key);
    return count_;
  }

 private:
  std::optional<Key> last_;
  i64 count_ = 0;
};

}  // namespace velmor::career
