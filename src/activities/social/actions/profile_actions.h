// The trainer profile: one field changed as the user chose it ("profile_set"), checked against
// what the account holds, or several fields changed to random values ("profile_refresh"). Both
// record what changed in the account's saved state.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::activities {

struct SocialVisitContext;

void profile_set(SocialVisitContext& context, const DynValue& action, const DynValue& args);
void profile_refresh(SocialVisitContext& context, const DynValue& action);

// The built-in comments that a refresh draws from.
inline constexpr std::string_view kProfileComments[] = {
    "Run every day!",  "Good luck!",     "Go for the win!", "Let's race!",     "Training hard",
    "Ready to run!",   "Never give up!", "Slow and steady", "Hello trainers!", "One more career",
    "Aim for the top", "Happy racing!",  "Keep on running", "Daily trainer",   "See you racing",
    "Still improving", "Best of luck!",  "Have fun!",       "Racing all day",  "Thanks everyone"};

}  // namespace velmor::activities
