// What a preset's "grand_live_config" says about lessons. Whatever cannot be read takes its
// default.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>

#include "core/value/dyn_value.h"

namespace velmor::career {

// Songs count among the lessons of value.
enum class LessonKind : u8 { Energy, Value, Hints };

// One value per kind, in the order of `LessonKind`.
template <class T>
using PerLessonKind = std::array<T, 3>;

inline constexpr i64 kDefaultSongTarget = 18;

struct LessonSettings {
  i64 career_song_target = kDefaultSongTarget;
  bool reserve_song_tokens = true;
  bool hints_last = true;
  i64 energy_square_threshold = 48;
  bool energy_squares = true;
  bool eclipse = false;                     // the preset's training engine
  std::map<i64, std::string> song_choices;  // live id -> "SS", "S", "A", "B" or "off"
  std::optional<PerLessonKind<int>> order;  // the user's own priority class of each kind
  PerLessonKind<bool> off = {};

  bool is_off(LessonKind kind) const { return off[static_cast<size_t>(kind)]; }
};

LessonSettings grand_live_config_read(const DynValue& preset);

}  // namespace velmor::career
