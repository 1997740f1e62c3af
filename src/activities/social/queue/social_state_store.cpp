/*
 * Wraps the account state file for a visit's reads and changes. Writes go through `update`, which
 * hands the caller's function to the file's own update call; `note` builds on it for changes whose
 * failure must not stop the visit. An empty slug is changed in memory only.
 */
#include "activities/social/queue/social_state_store.h"

#include <fmt/format.h>
#include "accounts/state/account_state_file.h"

#include "core/log/log.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

constexpr Logger kLog("velmor.social");

// A slug counts as valid when building its path raises no error; the path itself is dropped.
bool slug_valid(const accounts::AccountStateFile& states, std::string_view slug) {
  return attempt([&] { states.account_state_path(slug); });
}

}  // namespace

DynValue SocialStateStore::read(std::string_view slug) const {
  return states_.account_state_read(slug);
}

DynValue SocialStateStore::read_or_empty(std::string_view slug) const {
  DynValue state = read(slug);
  return state.is_object() ? state : DynValue(DynObject{});
}

DynValue SocialStateStore::update(std::string_view slug,
                                  const std::function<void(DynValue& state)>& change) {
  if (slug.empty()) {
    DynValue fresh = DynObject{};
    change(fresh);
    return fresh;
  }
  try {
    return states_.account_state_update(slug, change);
  } catch (const Error& error) {
    // Gives store failures one error kind. An error from `change` on the empty-slug path above is
    // outside this try and keeps its own.
    throw Error("OSError", error.message());
  }
}

void SocialStateStore::note(std::string_view slug,
                            const std::vector<std::pair<std::string, DynValue>>& pairs) {
  try {
    update(slug, [&](DynValue& state) {
      for (const auto& [key, value] : pairs) state.set(key, value);
    });
  } catch (const Error& error) {
    std::vector<std::string> keys;
    // Only the keys are logged, not the values.
    for (const auto& pair : pairs) keys.push_back(fmt::format("\"{}\"", pair.first));
    kLog.warn("could not note [{}] on {}'s snapshot: {}", fmt::format("{}", fmt::join(keys, ", ")),
              slug, error.message());
  }
}

bool SocialStateStore::missing(std::string_view slug) const {
  // The validity test comes first, so an invalid slug answers false without reaching the existence
  // check.
  return slug_valid(states_, slug) && !states_.account_state_exists(slug);
}

}  // namespace velmor::activities
