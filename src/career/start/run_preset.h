// A saved preset in the form in which a run uses it.
#pragma once

#include <optional>
#include <string_view>

#include "career/start/run_request.h"

namespace velmor::data {
struct GameDataSnapshot;
}

namespace velmor::career {

struct StartContext;

// Writes how the request's six cards divide among the stats, as "_deck_type_counts" and
// "_deck_multipliers". Anything but an object is left alone.
void preset_deck_check(DynValue& preset, const RunCareerRequest& request,
                       const data::GameDataSnapshot& data);

// The preset of that name with well-formed stop rules and spark settings.
std::optional<DynValue> loop_preset_get(const StartContext& context, std::string_view name);

// The saved preset that the request's trainee starts with; null without one.
DynValue start_preset_of(const StartContext& context, const RunCareerRequest& request);

// `current` as it is saved now, prepared for the request; nothing when it is gone.
std::optional<DynValue> preset_with_run_deck(const StartContext& context, const DynValue& current,
                                             const RunCareerRequest& request);

// Turns a saved preset's "difficulty" or another switch off, when it is on.
void preset_switch_off(StartContext& context, std::string_view name, std::string_view key);

}  // namespace velmor::career
