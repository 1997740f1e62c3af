// How long a person takes before each kind of request, and the lock that vouches for those times.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/value/dyn_value.h"

namespace velmor::game {

// In seconds.
struct DelayRow {
  std::string_view key;
  double min;
  double mean;
  double max;
};

inline constexpr std::string_view kThinkingPauseKey = "thinking";
inline constexpr double kTurnDelayMin = 2.5;
inline constexpr double kTurnDelayMax = 5.0;
// The least gap between two requests, however fast the pacing.
inline constexpr double kCallSettleSeconds = 0.05;
// The shipped wait before an Independent Training session is collected, and the longest custom one.
inline constexpr double kBankHoldSeconds[] = {120, 300};
inline constexpr double kBankHoldMaxMinutes = 1440;

// The row of an endpoint key; a common one for keys without their own.
const DelayRow& delay_row(std::string_view key);
std::string delay_table_digest();

// A turn-delay range, a floor under request delays and their scale.
struct PacingFigures {
  double min;
  double max;
  double min_floor_sec;
  double scale;
};

inline constexpr PacingFigures kLockFloors{8.0, 16.0, 1.0, 1.0};

struct PacingLock {
  bool locked = true;
  std::string table_digest;

  // A lock that does not recognise the delay table keeps floors under the user's choices.
  bool in_force() const;
};

PacingLock pacing_lock_builtin();
// The shipped figures, when the lock recognises the delay table.
std::optional<PacingFigures> pacing_lock_override(const PacingLock& lock);
// What the settings page shows: lock, engine, fingerprint, table.
DynValue pacing_lock_status(const PacingLock& lock);

// The named constants of the pacing, and the digest that they had when this build was made.
DynValue pacing_constants();
inline constexpr std::string_view kShippedDelaySeal =
    "00ab289c01af95871ad0a2e03532a3e39d942e6245ab019237414d6b6488e499";

}  // namespace velmor::game
