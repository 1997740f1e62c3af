// The user's pacing choices, read from the settings and held to their ranges.
#pragma once

#include <optional>

#include "core/value/dyn_value.h"
#include "game/pacing/delay_table.h"

namespace velmor::game {

inline constexpr double kLongestTurnDelay = 600;
inline constexpr double kLargestScale = 2;
inline constexpr double kLargestFloorSeconds = 1.5;
inline constexpr double kLargestTurnFactor = 40;

enum class DelayEngine { Dna, Legacy };

// The settings member "pacing".
struct PacingConfig {
  std::optional<double> career_minutes;  // The target for an average career.
  DelayEngine engine = DelayEngine::Dna;
  double scale = 1;
  double min_floor_sec = 0;
  double turn_factor = 1;  // Stretches the turn delay towards the target.
};

// The settings member "turn_delay", in seconds.
struct TurnDelay {
  double min = kTurnDelayMin;
  double max = kTurnDelayMax;
  // The range to return to when the delays are switched on again.
  double restore_min = kTurnDelayMin;
  double restore_max = kTurnDelayMax;
  bool disabled = false;
};

enum class PacingArea { Career, Dailies, Social, Other };

// The areas in which the user's pacing applies; the others keep the shipped pacing.
struct SpeedScope {
  bool career = true;
  bool dailies = true;
  bool social = true;
  bool other = true;
  bool career_time = false;  // A career time target applies whatever `career` says.

  bool covers(PacingArea area) const;
};

PacingConfig pacing_config_parse(const DynValue& pacing, const PacingLock& lock);
double scale_effective(double scale, const PacingLock& lock);
double min_floor_effective(double seconds, const PacingLock& lock);

TurnDelay turn_delay_read(const DynValue& turn_delay, const PacingLock& lock);
// The range after a request of the dashboard.
TurnDelay turn_delay_build(TurnDelay current, const DynValue& min, const DynValue& max,
                           bool disabled, const PacingLock& lock);

SpeedScope speed_scope_read(const DynValue& speed_scope);

// Minutes from 0 to 1440; nothing for null and a blank text. Throws ValueError for anything else.
std::optional<double> bank_hold_normalize(const DynValue& minutes);
// The stored "it_bank_hold_min" at start-up: never below the shipped two minutes.
std::optional<double> bank_hold_read(const DynValue& minutes);

}  // namespace velmor::game
