// The refusals that the veteran routes share.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::roster {

inline constexpr std::string_view kDashboardNotSynced =
    "Dashboard not synced. Log in and load the dashboard first.";
inline constexpr std::string_view kNoVeteransLoaded =
    "No owned veterans loaded - sync the dashboard first.";
inline constexpr std::string_view kInvalidVeteranIds = "Invalid veteran ids";
inline constexpr std::string_view kNoVeteransSelected = "No veterans selected";

inline DynValue veteran_refusal(std::string_view detail) {
  return DynObject{{"success", false}, {"detail", detail}};
}

// The refusal for a roster that was never loaded, or is empty.
inline std::optional<DynValue> roster_not_ready(const std::optional<DynArray>& veterans) {
  if (!veterans) return veteran_refusal(kDashboardNotSynced);
  if (veterans->empty()) return veteran_refusal(kNoVeteransLoaded);
  return std::nullopt;
}

}  // namespace velmor::roster
