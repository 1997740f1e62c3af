// What the trainer-profile changes share: the check of a bio before it is sent, and the record of
// a change in the account's saved state.
#pragma once

#include <optional>
#include <string>

#include "core/value/dyn_value.h"

namespace velmor::activities {

// The trimmed bio, or ValueError: "the bio is empty", "the bio must be one line", "the bio is
// longer than 40 characters".
std::string profile_bio_check(std::string_view bio);

// Sets the changed fields into the state's "profile" (others keep their place) and, for a changed
// partner, "profile_partner".
void profile_state_edit(DynValue& state, const DynObject& fields, std::optional<i64> partner);

}  // namespace velmor::activities
