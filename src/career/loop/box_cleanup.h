// Making room when a start finds the veteran box full.
#pragma once

#include <string_view>
#include <vector>

#include "roster/veterans/auto_clean.h"

namespace velmor::career {

class CareerSystem;
struct StartContext;

// The veterans that a saved choice, the profile, the rotation or the Team Trials team still names.
// Throws when one of these cannot be read. It does not wait for the game client.
roster::VeteranIds chosen_veteran_ids(StartContext& context, i64 viewer_id);
// Those of the signed-in account, and the ones waiting to be locked. When it throws, nothing may be
// deleted.
roster::VeteranIds in_use_veteran_ids(StartContext& context);

// It throws only before anything is deleted.
roster::AutoCleanOutcome veteran_box_auto_clean(CareerSystem& system,
                                                const std::vector<i64>& extra_protected_ids = {});

// Whether a start was refused for a full box, and the user allows cleaning it.
bool box_cleanup_applies(const StartContext& context, std::string_view refusal);
// Cleans the box and logs what came of it; answers whether the start is worth another try.
bool veteran_box_make_room(CareerSystem& system, const std::vector<i64>& extra_protected_ids = {});

}  // namespace velmor::career
