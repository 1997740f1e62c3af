// The two layouts that a GM-24 package is trained for: "gm-obs-v2", the 1248 inputs in eighteen
// named segments, and "gm-act-v3", the 32 actions, each of one decision phase. A package names
// each layout by the SHA-256 of its canonical text, so any change to a segment, a flag, a tracked
// condition or an action name tells an old package apart.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace velmor::engines {

inline constexpr std::string_view kGmObsLayoutV2 = "gm-obs-v2";
inline constexpr u64 kGmObsWidthV2 = 1248;
inline constexpr std::string_view kGmActLayoutV3 = "gm-act-v3";
inline constexpr u64 kGm24Actions = 32;

struct GmObsSegment {
  std::string_view name;
  u64 offset = 0;
  u64 size = 0;
};

// In layout order; they tile the whole observation.
extern const std::array<GmObsSegment, 18> kGmObsSegments;
extern const std::array<std::string_view, 10> kGmFeatureFlags;
// The condition ids that the observation tests, in its order.
extern const std::array<i64, 25> kGmTrackedConditions;

std::string gm_obs_layout_text();
std::string gm_obs_layout_digest();

// The phase of a decision, and the group of every action.
enum class GmPhase : u8 { Event = 0, Skill = 1, Wisdom = 2, Command = 3, Style = 4, Done = 5 };

// "Event" ... "Done": what messages print.
std::string_view gm_phase_name(GmPhase phase);
// "event" ... "done": what the layout text and a package's phase list carry.
std::string_view gm_phase_group_name(GmPhase phase);
// "[Event, Skill, Done]".
std::string gm_phase_list_text(std::span<const GmPhase> phases);

// "Speed" ... "Style: chaser"; "?" past the last.
std::string_view gm24_action_name(u64 action);
GmPhase gm_action_group(u64 action);

std::string gm_act_layout_text();
std::string gm_act_layout_digest();

}  // namespace velmor::engines
