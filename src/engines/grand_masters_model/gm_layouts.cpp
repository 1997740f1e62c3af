/*
 * Holds the tables of both layouts and renders each layout as one canonical text, which is then
 * hashed. The segment, flag and condition tables make up the observation text; the action names,
 * each with the group that gm_action_group finds for it, make up the action text. Table order,
 * spelling and separators all enter the digests, so a reordered row changes them as surely as a
 * new one. The name lookups for messages read the same action and phase tables.
 */
#include "engines/grand_masters_model/gm_layouts.h"

#include <fmt/core.h>

#include <vector>

#include "core/crypto/crypto.h"
#include "core/text/text.h"

namespace velmor::engines {

// Each offset is the one before it plus that segment's size, and the last row ends at 1216 + 32 =
// 1248, the layout's width. The offsets are written out by hand, so resizing a segment means
// moving every one after it.
const std::array<GmObsSegment, 18> kGmObsSegments{{
    {"phase", 0, 16},
    {"time", 16, 32},
    {"trainee", 48, 48},
    {"conditions", 96, 26},
    {"tiles", 122, 220},
    {"commands", 342, 74},
    {"race_slots", 416, 120},
    {"goals", 536, 56},
    {"bracket", 592, 158},
    {"goddess", 750, 16},
    {"deck", 766, 210},
    {"skills", 976, 40},
    {"event", 1016, 128},
    {"style", 1144, 24},
    {"races", 1168, 12},
    {"setup", 1180, 23},
    {"reserved", 1203, 13},
    {"evo", 1216, 32},
}};

const std::array<std::string_view, 10> kGmFeatureFlags{
    "fac_points", "race_model", "goal_race_p",    "skill_ask",    "clocks",
    "parents",    "tables",     "skills_summary", "passion_left", "stories"};

// The ids have gaps: 22 is absent and 100 follows 23. Position therefore equals id minus one only
// up to 21; id 23 sits at index 21 and id 100 at index 22.
const std::array<i64, 25> kGmTrackedConditions{1,  2,  3,  4,  5,  6,  7,  8,  9,  10,  11,  12, 13,
                                               14, 15, 16, 17, 18, 19, 20, 21, 23, 100, 101, 102};

namespace {

// A name's position is its action index. The array's length is fixed, so a name left out would
// still compile, shift those after it and leave an empty string at the end.
constexpr std::array<std::string_view, kGm24Actions> kActionNames{"Speed",
                                                                  "Stamina",
                                                                  "Power",
                                                                  "Guts",
                                                                  "Wit",
                                                                  "Rest",
                                                                  "Outing",
                                                                  "Infirmary",
                                                                  "Race slot 0",
                                                                  "Race slot 1",
                                                                  "Race slot 2",
                                                                  "Race slot 3",
                                                                  "Race slot 4 (grade)",
                                                                  "Pal outing 0",
                                                                  "Pal outing 1",
                                                                  "Pal outing 2",
                                                                  "Pal outing 3",
                                                                  "Keep goddess",
                                                                  "Obtain Wisdom",
                                                                  "Skill: hold",
                                                                  "Skill: buy speed",
                                                                  "Skill: buy race",
                                                                  "Skill: buy frozen",
                                                                  "Option 1",
                                                                  "Option 2",
                                                                  "Option 3",
                                                                  "Option 4",
                                                                  "Option 5",
                                                                  "Style: front",
                                                                  "Style: leader",
                                                                  "Style: betweener",
                                                                  "Style: chaser"};

// The first action of each phase after Command; the actions run in phase blocks.
constexpr u64 kFirstWisdom = 17;
// Each bound also ends the block before it, so Wisdom is 17 and 18, Skill 19 to 22 and Event 23 to
// 27.
constexpr u64 kFirstSkill = 19;
constexpr u64 kFirstEvent = 23;
constexpr u64 kFirstStyle = 28;

// The group word goes into the action layout's text, so changing one changes the digest; the
// display word is free of that.
struct PhaseNames {
  std::string_view display;
  std::string_view group;
};
// Indexed by the numeric value of GmPhase, so the rows must stay in the enum's order.
constexpr std::array<PhaseNames, 6> kPhaseNames{{{"Event", "event"},
                                                 {"Skill", "skill"},
                                                 {"Wisdom", "wisdom"},
                                                 {"Command", "command"},
                                                 {"Style", "style"},
                                                 {"Done", "done"}}};

}  // namespace

// The text begins "gm-obs-v2|1248|phase:0:16;time:16:32;". Every segment, the last included, ends
// in a semicolon, and the flags and conditions follow as comma lists behind "|flags:" and
// "|conds:".
std::string gm_obs_layout_text() {
  std::string text = fmt::format("{}|{}|", kGmObsLayoutV2, kGmObsWidthV2);
  for (const GmObsSegment& segment : kGmObsSegments)
    text += fmt::format("{}:{}:{};", segment.name, segment.offset, segment.size);
  text += "|flags:" + join(kGmFeatureFlags, ",");
  std::vector<std::string> conditions;
  for (const i64 id : kGmTrackedConditions) conditions.push_back(std::to_string(id));
  text += "|conds:" + join(conditions, ",");
  return text;
}

std::string gm_obs_layout_digest() { return sha256_hex(gm_obs_layout_text()); }

// The value is not range-checked, so a phase cast from a raw number must be one of the six before
// it comes here.
std::string_view gm_phase_name(GmPhase phase) {
  return kPhaseNames[static_cast<size_t>(phase)].display;
}

std::string_view gm_phase_group_name(GmPhase phase) {
  return kPhaseNames[static_cast<size_t>(phase)].group;
}

std::string gm_phase_list_text(std::span<const GmPhase> phases) {
  std::vector<std::string_view> names;
  for (const GmPhase phase : phases) names.push_back(gm_phase_name(phase));
  return "[" + join(names, ", ") + "]";
}

std::string_view gm24_action_name(u64 action) {
  return action < kGm24Actions ? kActionNames[action] : "?";
}

// The bounds are tested in ascending order, so each test needs only an upper limit: 16 falls to
// Command, 18 to Wisdom, 22 to Skill. An index of 32 or more gives Done, which owns no action.
GmPhase gm_action_group(u64 action) {
  if (action < kFirstWisdom) return GmPhase::Command;
  if (action < kFirstSkill) return GmPhase::Wisdom;
  if (action < kFirstEvent) return GmPhase::Skill;
  if (action < kFirstStyle) return GmPhase::Event;
  if (action < kGm24Actions) return GmPhase::Style;
  return GmPhase::Done;
}

// After "gm-act-v3|32|" come entries such as "0:Speed:command;" and "17:Keep goddess:wisdom;".
// Moving a phase bound therefore changes the digest even when no name changes.
std::string gm_act_layout_text() {
  std::string text = fmt::format("{}|{}|", kGmActLayoutV3, kGm24Actions);
  for (u64 action = 0; action < kGm24Actions; ++action) {
    text += fmt::format("{}:{}:{};", action, kActionNames[action],
                        gm_phase_group_name(gm_action_group(action)));
  }
  return text;
}

std::string gm_act_layout_digest() { return sha256_hex(gm_act_layout_text()); }

}  // namespace velmor::engines
