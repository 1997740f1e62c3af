// The action "card_upgrade_all": every usable spare copy goes into a limit break, and the Support
// Points and Monies into levels, best cards first. The whole plan is made before the first
// request; a stop or a refusal ends the sending, and the result lists what was not sent.
#pragma once

#include "activities/social/cards/upgrade_report.h"

namespace velmor::activities {

// Records its result; a busy game (208) throws, and the action stays queued.
void card_upgrade_run(SocialActionContext& context, const DynValue& action);

}  // namespace velmor::activities
