// The veteran that runs the account's Daily Races and Legend Races: the one saved on the account
// page, or else the strongest, chosen once a run; and the running style it suits best.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "activities/dailies/run_context.h"
#include "core/value/dyn_value.h"

namespace velmor::activities {

// Answers the veteran list reply; throws GameApiError.
using VeteranLoader = std::function<DynValue()>;

// The strongest usable veteran by rank score, kept for the rest of the run; nothing when there is
// none, or when the list could not be read (then `racing.veterans_unreadable` is set).
std::optional<DynValue> strongest_veteran(DailiesRunContext& run, const VeteranLoader& load,
                                          std::string_view label, bool quiet);
// The usable veteran with that id, or nothing; the loader's failure goes on to the caller.
std::optional<DynValue> veteran_find(const VeteranLoader& load, i64 trained_chara_id);
// The veteran to race in place of a saved one that is gone, or nothing.
std::optional<DynValue> racing_veteran_fallback(DailiesRunContext& run, const VeteranLoader& load,
                                                std::string_view label, const std::string& day_key,
                                                i64 saved_id);
// 1 nige, 2 senko, 3 sashi, 4 oikomi: the best aptitude, the earlier style on a tie.
i64 veteran_running_style(const DynValue& veteran);

}  // namespace velmor::activities
