// The stats that suit each race distance, for a trainee of whom nothing more is known.
#pragma once

#include <array>
#include <string_view>

#include "platform/types.h"

namespace velmor::roster {

inline constexpr std::array<std::string_view, 5> kTargetStatNames = {"speed", "stamina", "power",
                                                                     "guts", "wit"};

// In the order of `kTargetStatNames`; for sprint, mile, medium and long.
inline constexpr std::array<i64, 5> kBaseTargetsByDistance[] = {
    {1200, 400, 1100, 400, 1000},
    {1200, 600, 1000, 400, 1000},
    {1100, 800, 1000, 400, 1000},
    {1000, 1100, 1000, 400, 1000},
};

}  // namespace velmor::roster
