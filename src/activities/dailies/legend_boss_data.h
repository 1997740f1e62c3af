// One Legend Race of the game's lists as the dashboard shows it: the race's id, kind and daily
// allowance, the boss's name, card, grade, stats, aptitude letters, fans and skills, and whether
// it was played and cleared today.
#pragma once

#include <string_view>

#include "core/value/dyn_value.h"

namespace velmor::activities {

// {id, kind, daily_limit, boss, boss_card_id, grade, is_played, is_cleared, boss_stats,
// boss_aptitudes, boss_fans, skill_count}. `names` maps a character id (decimal text) to its
// name. Throws the script-language Error of the first member that cannot be read.
DynObject legend_boss_data(const DynValue& record, const DynValue& names, std::string_view kind,
                           const DynValue& daily_limit);

// "G" to "S" for the grades 1 to 8, "?" for anything else; throws only when `boss` is no object.
std::string grade_letter(const DynValue& boss, std::string_view key);

}  // namespace velmor::activities
