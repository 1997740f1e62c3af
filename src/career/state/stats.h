// The five stats of a trainee, and the training facilities that raise them.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "platform/types.h"

namespace velmor::career {

enum class Stat : u8 { Speed, Stamina, Power, Guts, Wit };

inline constexpr size_t kStatCount = 5;

// One value per stat, in the order of `Stat`.
template <typename T>
using PerStat = std::array<T, kStatCount>;

inline constexpr PerStat<Stat> kAllStats = {Stat::Speed, Stat::Stamina, Stat::Power, Stat::Guts,
                                            Stat::Wit};

// The members of chara_info that hold the stats.
inline constexpr PerStat<std::string_view> kStatKeys = {"speed", "stamina", "power", "guts", "wiz"};

constexpr size_t stat_index(Stat stat) { return static_cast<size_t>(stat); }

// "Speed", "Stamina", "Power", "Guts" or "Wit".
constexpr std::string_view facility_name(Stat stat) {
  constexpr PerStat<std::string_view> kNames = {"Speed", "Stamina", "Power", "Guts", "Wit"};
  return kNames[stat_index(stat)];
}

// The stat that a command trains; nothing when the command is no training. The ids from 601 are
// the facilities of the summer camp.
constexpr std::optional<Stat> training_stat(i64 command_id) {
  constexpr PerStat<i64> kAcademyIds = {101, 105, 102, 103, 106};
  constexpr PerStat<i64> kCampIds = {601, 602, 603, 604, 605};
  for (const Stat stat : kAllStats) {
    const size_t i = stat_index(stat);
    if (command_id == kAcademyIds[i] || command_id == kCampIds[i]) return stat;
  }
  return std::nullopt;
}

// What a row of a command's params_inc_dec_info_array changes, besides the stats 1 to 5.
inline constexpr i64 kEnergyTarget = 10;
inline constexpr i64 kSkillPointTarget = 30;

// The stat that a row's target_type names, if it names one.
constexpr std::optional<Stat> stat_of_target(i64 target_type) {
  if (target_type < 1 || target_type > static_cast<i64>(kStatCount)) return std::nullopt;
  return static_cast<Stat>(target_type - 1);
}

// A partner trains as a friend, in a rainbow training, from this bond on.
inline constexpr i64 kRainbowBond = 80;

}  // namespace velmor::career
