// What the dailies have already told the user about one account on one game day, so that a chore
// that the game refuses all day says so once.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "core/sync/guarded.h"
#include "platform/types.h"

namespace velmor::activities {

class DayNotices {
 public:
  // True the first time the key is seen.
  bool note(const std::string& key) { return keys_.lock()->insert(key).second; }
  bool seen(const std::string& key) const { return keys_.lock()->contains(key); }
  std::set<std::string> keys() const { return *keys_.lock(); }

 private:
  Guarded<std::set<std::string>> keys_;
};

// By (viewer id, game day); it keeps only the current day.
using DayNoticesRegistry = std::map<std::pair<i64, std::string>, std::shared_ptr<DayNotices>>;

}  // namespace velmor::activities
