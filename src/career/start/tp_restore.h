// Buying the TP that a start lacks, in the way that the preset allows.
#pragma once

#include <string_view>

#include "career/start/run_request.h"

namespace velmor::career {

struct StartContext;

// The values of a preset's "allow_recover_tp". Any lower one is off, any higher one means bottles.
inline constexpr i64 kRestoreOff = 0;
inline constexpr i64 kRestoreBoth = 2;
inline constexpr i64 kRestoreCarats = 3;

// "Off", "Bottles", "Both (bottles first)" or "Carats".
std::string_view restore_mode_label(i64 mode);
// The preset's own name, else the request's.
std::string restore_preset_name(const DynValue& preset, const RunCareerRequest& request);

struct TpReading {
  DynValue tp_info;
  bool fresh = false;  // the game said so a moment ago
};

// Both throw StartRefusal ("Not enough TP: <held>/<needed>") and leave the reason in the start
// note.

// Sends nothing: refuses only a start that is short of TP and may not buy any.
void tp_shortage_check(StartContext& context, const RunCareerRequest& request,
                       const DynValue& preset, const DynValue& tp_info);
// Answers the tp_info to start with. It never buys on a figure that may be out of date.
DynValue tp_restore(StartContext& context, const RunCareerRequest& request, const DynValue& preset,
                    TpReading reading);

}  // namespace velmor::career
