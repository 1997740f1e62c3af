#include "game/pacing/pacing_settings.h"

#include <algorithm>
#include <cmath>

#include "core/value/value.h"

namespace velmor::game {
namespace {

std::optional<double> finite_float(const DynValue& value) {
  const auto number = try_float(value);
  return number && std::isfinite(*number) ? number : std::nullopt;
}

std::optional<double> finite_number(const DynValue& value) {
  return value.is_bool() ? std::nullopt : finite_float(value);
}

double stored_seconds(const DynValue& value, double fallback) {
  const auto seconds = finite_number(value);
  return seconds >= 0.0 ? std::min(*seconds, kLongestTurnDelay) : fallback;
}

double requested_seconds(const DynValue& value, double fallback) {
  if (!value.truthy()) return 0;
  return std::clamp(finite_number(value).value_or(fallback), 0.0, kLongestTurnDelay);
}

}  // namespace

bool SpeedScope::covers(PacingArea area) const {
  switch (area) {
    case PacingArea::Career: return career || career_time;
    case PacingArea::Dailies: return dailies;
    case PacingArea::Social: return social;
    case PacingArea::Other: break;
  }
  return other;
}

double scale_effective(double scale, const PacingLock& lock) {
  return std::clamp(std::isfinite(scale) ? scale : 1, lock.in_force() ? kLockFloors.scale : 0,
                    kLargestScale);
}

double min_floor_effective(double seconds, const PacingLock& lock) {
  return std::clamp(std::isfinite(seconds) ? seconds : 0,
                    lock.in_force() ? kLockFloors.min_floor_sec : 0, kLargestFloorSeconds);
}

PacingConfig pacing_config_parse(const DynValue& pacing, const PacingLock& lock) {
  PacingConfig config{.scale = scale_effective(finite_float(pacing["scale"]).value_or(1), lock),
                      .min_floor_sec = min_floor_effective(
                          finite_float(pacing["min_floor_sec"]).value_or(0), lock)};
  if (pacing["engine"].text() == "legacy" && !lock.locked) config.engine = DelayEngine::Legacy;
  if (const auto minutes = finite_number(pacing["career_minutes"]); minutes > 0.0) {
    config.career_minutes = minutes;
    config.turn_factor =
        std::clamp(finite_float(pacing["turn_factor"]).value_or(1), 1.0, kLargestTurnFactor);
  }
  return config;
}

TurnDelay turn_delay_read(const DynValue& turn_delay, const PacingLock& lock) {
  TurnDelay delay{.min = stored_seconds(turn_delay["min"], kTurnDelayMin),
                  .max = stored_seconds(turn_delay["max"], kTurnDelayMax),
                  .disabled = turn_delay["disabled"].truthy()};
  delay.restore_min =
      stored_seconds(turn_delay["restore_min"], delay.min != 0 ? delay.min : kTurnDelayMin);
  delay.restore_max =
      stored_seconds(turn_delay["restore_max"], delay.max != 0 ? delay.max : kTurnDelayMax);
  if (!lock.in_force()) return delay;
  return {.min = std::max(delay.min, kLockFloors.min),
          .max = std::max(delay.max, kLockFloors.max),
          .restore_min = std::max(delay.restore_min, kLockFloors.min),
          .restore_max = std::max(delay.restore_max, kLockFloors.max)};
}

TurnDelay turn_delay_build(TurnDelay current, const DynValue& min, const DynValue& max,
                           bool disabled, const PacingLock& lock) {
  double low = disabled ? 0 : requested_seconds(min, kTurnDelayMin);
  double high = disabled ? 0 : std::max(requested_seconds(max, kTurnDelayMax), low);
  if (lock.in_force()) {
    low = std::max(low, kLockFloors.min);
    high = std::max(high, kLockFloors.max);
  } else if (disabled) {
    return {0, 0, current.restore_min, current.restore_max, true};
  }
  return {low, high, low, high, false};
}

SpeedScope speed_scope_read(const DynValue& speed_scope) {
  const auto on = [&](std::string_view area) { return speed_scope[area].as_bool().value_or(true); };
  return {.career = on("career"),
          .dailies = on("dailies"),
          .social = on("social"),
          .other = on("other")};
}

std::optional<double> bank_hold_normalize(const DynValue& minutes) {
  if (minutes.is_null() || (minutes.is_string() && py_strip(minutes.text()).empty())) {
    return std::nullopt;
  }
  const auto number = finite_float(minutes);
  if (!number) throw value_error("the bank hold must be a number of minutes");
  return std::clamp(*number, 0.0, kBankHoldMaxMinutes);
}

std::optional<double> bank_hold_read(const DynValue& minutes) {
  if (minutes.is_null()) return std::nullopt;
  return std::clamp(finite_number(minutes).value_or(0), kBankHoldSeconds[0] / 60,
                    kBankHoldMaxMinutes);
}

}  // namespace velmor::game
