// The account state store as a social visit works through it: every change is one locked update,
// so that what the dashboard queues or cancels meanwhile is never lost.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::accounts {
class AccountStateFile;
}

namespace velmor::activities {

class SocialStateStore {
 public:
  explicit SocialStateStore(accounts::AccountStateFile& states) : states_(states) {}

  // The account's state object, or null.
  DynValue read(std::string_view slug) const;
  // The state object, or an empty one when there is none.
  DynValue read_or_empty(std::string_view slug) const;
  // The changed state. An empty slug changes a fresh object that is not stored. A failure throws
  // an "OSError" with the store's text.
  DynValue update(std::string_view slug, const std::function<void(DynValue& state)>& change);
  // Sets each pair on the state; a failure is only logged.
  void note(std::string_view slug, const std::vector<std::pair<std::string, DynValue>>& pairs);
  // A valid slug whose account has no state file yet.
  bool missing(std::string_view slug) const;

  accounts::AccountStateFile& file() { return states_; }

 private:
  accounts::AccountStateFile& states_;
};

}  // namespace velmor::activities
