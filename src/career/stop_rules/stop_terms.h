// The stats and aptitudes that a stop rule can name.
#pragma once

#include <array>
#include <string_view>

namespace velmor::career {

// stop_view_read takes the number from `member` of chara_info and files it in StopView::stats
// under `name`, so wit is stored as "wit" though the field it comes from is "wiz".
struct StopStat {
  std::string_view name;
  std::string_view display_name;
  std::string_view member;  // of chara_info
  std::array<std::string_view, 3> aliases = {};
};

// total_up in stop_view.cpp spells out "speed", "stamina", "power", "guts", "wit" and "total"
// again. A name changed only here would leave the old key there to be added with 0, and the total
// would miss that stat.
inline constexpr StopStat kStopStats[] = {
    {"speed", "Speed", "speed"},
    {"stamina", "Stamina", "stamina"},
    {"power", "Power", "power"},
    {"guts", "Guts", "guts"},
    {"wit", "Wit", "wiz", {"wiz", "int", "wisdom"}},
    {"total", "Total stats", "", {"total_stats"}},
    {"skill_points", "Skill points", "skill_point", {"skill_point", "sp"}},
    {"mood", "Mood", "motivation", {"motivation"}},
    {"energy", "Energy", "vital", {"vital"}},
    {"fans", "Fans", "fans"},
};

// `name` is the key in StopView::aptitudes, and each row belongs to one group: with turf at 3 and
// dirt at 7, any_ground stands for 7.
struct StopAptitude {
  std::string_view name;
  std::string_view display_name;
  std::string_view member;  // of chara_info
  std::string_view group;   // a rule on the group looks at the best of its aptitudes
};

inline constexpr StopAptitude kStopAptitudes[] = {
    {"turf", "Turf", "proper_ground_turf", "any_ground"},
    {"dirt", "Dirt", "proper_ground_dirt", "any_ground"},
    {"sprint", "Sprint", "proper_distance_short", "any_distance"},
    {"mile", "Mile", "proper_distance_mile", "any_distance"},
    {"medium", "Medium", "proper_distance_middle", "any_distance"},
    {"long", "Long", "proper_distance_long", "any_distance"},
    {"front", "Front Runner", "proper_running_style_nige", "any_style"},
    {"pace", "Pace Chaser", "proper_running_style_senko", "any_style"},
    {"late", "Late Surger", "proper_running_style_sashi", "any_style"},
    {"end", "End Closer", "proper_running_style_oikomi", "any_style"},
};

}  // namespace velmor::career
