// Which running style a trainee races with: the preset's choice, moved to a better-suited style
// when her aptitude for it is poor. A style is 1 front, 2 pace, 3 late or 4 end; 0 is none.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/value/dyn_value.h"

namespace velmor::roster {

inline constexpr i64 kNoStyle = 0;
inline constexpr i64 kFrontStyle = 1;

// A running style, distance or surface, as data files spell it and as the user reads it.
struct AptitudeItem {
  std::string_view key;
  std::string_view label;
};

inline constexpr std::array<AptitudeItem, 4> kRunningStyles{{{"front", "Front Runner"},
                                                             {"pace", "Pace Chaser"},
                                                             {"late", "Late Surger"},
                                                             {"end", "End Closer"}}};
inline constexpr std::array<AptitudeItem, 4> kDistances{
    {{"sprint", "Sprint"}, {"mile", "Mile"}, {"medium", "Medium"}, {"long", "Long"}}};
inline constexpr std::array<AptitudeItem, 2> kSurfaces{{{"turf", "Turf"}, {"dirt", "Dirt"}}};

// The label of the key in one of these tables; the key itself when it has none.
std::string aptitude_label(std::span<const AptitudeItem> table, std::string_view key);

// The row of kRunningStyles, or nullptr for anything but 1 to 4.
const AptitudeItem* running_style_item(i64 style);

// The game's grades, 1 (G) to 8 (S), in the order of the styles; 0 when unknown.
using StyleAptitudes = std::array<i64, 4>;
StyleAptitudes running_style_aptitudes(const DynValue& chara_info);

// The style to move to, or 0 when `style` is good enough or none is better.
i64 best_running_style(i64 style, const StyleAptitudes& aptitudes);
// Whether the preset lets a poorly suited style be moved; it does unless it says otherwise.
bool running_style_adapts(const DynValue& preset);
// The better style when the preset allows one and there is one, else `style`.
i64 adapt_running_style_get(const DynValue& preset, i64 style, const StyleAptitudes& aptitudes);

// The style that a number or one of its many spellings names.
i64 running_style_parse(const DynValue& value);

// The preset's style for a race: by distance, else by career year, else its default; failing
// that, front when `fall_back` is set.
i64 race_strategy_for_distance(const DynValue& preset, const DynValue& category,
                               const DynValue& turn, bool fall_back);
i64 race_strategy_lookup(const DynValue& preset, std::optional<std::string_view> category,
                         i64 turn);

// The key in kDistances that the trainee is best at; the shorter one of equals.
std::optional<std::string_view> best_distance_of(const DynValue& chara_info);

}  // namespace velmor::roster
