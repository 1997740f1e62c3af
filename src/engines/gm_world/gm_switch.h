// The one process-wide switch of the Grand Masters simulator's later model rules.
#pragma once

namespace velmor::engines {

// VELMOR_GM_J1208 is exactly "1"; read on the first call, the same answer for the whole run.
bool gm_switch_j1208();

}  // namespace velmor::engines
