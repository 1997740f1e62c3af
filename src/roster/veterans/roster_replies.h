// The refusals that the routes over the account's veterans share.
#pragma once

#include "core/value/dyn_value.h"
#include "core/value/refusal.h"

namespace velmor::roster {

inline constexpr std::string_view kDashboardNotSynced =
    "Dashboard not synced. Log in and load the dashboard first.";
inline constexpr std::string_view kNoVeteransLoaded =
    "No owned veterans loaded - sync the dashboard first.";
inline constexpr std::string_view kInvalidVeteranIds = "Invalid veteran ids";
inline constexpr std::string_view kNoVeteransSelected = "No veterans selected";

// The refusal for a roster that was never loaded, or is empty.
inline std::optional<DynValue> roster_not_ready(const std::optional<DynArray>& veterans) {
  if (!veterans) return refusal_reply(kDashboardNotSynced);
  if (veterans->empty()) return refusal_reply(kNoVeteransLoaded);
  return std::nullopt;
}

}  // namespace velmor::roster
