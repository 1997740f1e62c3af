// A preset's "skill_pick_auto" block: whether the automatic skill pick is on, and what it aims at.
// Whatever is missing or malformed takes its default, so a hand-edited preset never fails a pick.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::roster {

inline constexpr i64 kDefaultPickLimit = 25;
inline constexpr i64 kMaxPickLimit = 200;

struct SkillPickOptions {
  // Each a key or a label; "auto" is what suits the trainee, and any other word no filter.
  std::string style = "auto";
  std::string distance = "auto";
  std::string surface = "auto";
  // "offered", or "every" ("all") skill.
  std::string pool = "auto";
  std::vector<std::string> exclude{};
  i64 limit = kDefaultPickLimit;  // 0 for no limit.
  // The fewest rank points per skill point that a pick has to bring.
  double min_per_sp = 1.5;
};

struct SkillPickAuto {
  bool on = true;
  SkillPickOptions options{};
};

// A preset without the block has the pick on. Nothing when the preset or the block is no object.
std::optional<SkillPickAuto> skill_pick_options_read(const DynValue& preset);

// {"supported", "on", "options"}, for the dashboard.
DynValue skill_pick_auto_summary(const DynValue& preset);

// The items of an array that are texts and not blank, trimmed.
std::vector<std::string> json_trimmed_str_list(const DynValue& value);

}  // namespace velmor::roster
