/*
 * Turns a preset's skill settings into a map from skill key to rank and into a set of blocked
 * names. The ranks come from one source alone: the user's assignments, else the user's tiers, else
 * the scenario's defaults, else the built-in tiers. Names are written under skill_name_key and
 * skill_name_double_key, while learn_list_priority reads them under skill_name_key_keep_double, so
 * a change to the key form on one side has to be matched on the other.
 */
#include "roster/skills/learn_lists.h"

#include <algorithm>

#include "core/ranges.h"
#include "core/value/value.h"
#include "roster/skills/lenient_readers.h"
#include "roster/skills/skill_entry.h"
#include "roster/skills/skill_kinds.h"

namespace velmor::roster {
namespace {

constexpr i64 kDefaultLearnThreshold = 444;

// The rank comes from the tier and not from the place inside it: a name here gets 0, one in the
// second tier 1, one in the third 2.
constexpr std::string_view kFirstTier[] = {
    "Corner Acceleration ○", "Corner Adept ○",    "Slipstream",      "Tail Held High",
    "Straightaway Spurt",    "Ramp Up",           "Inside Scoop",    "Passing Pro",
    "Homestretch Haste",     "Fast-Paced",        "Outer Swell",     "Sprinting Gear",
    "Slick Surge",           "Corner Recovery ○", "Hydrate",         "After-School Stroll",
    "Clean Heart",           "Dominator",         "All-Seeing Eyes", "Mystifying Murmur"};
constexpr std::string_view kSecondTier[] = {"Acceleration",      "Focus",
                                            "Go with the Flow",  "I Can See Right Through You",
                                            "Nimble Navigator",  "Straightaway Recovery",
                                            "Deep Breaths",      "Preferred Position",
                                            "Groundwork",        "Up-Tempo",
                                            "Unyielding Spirit", "Pressure",
                                            "Strategist",        "Triple 7s",
                                            "Shake It Out",      "Intimidate",
                                            "Stamina Eater",     "Intense Gaze",
                                            "Speed Star",        "Staggering Lead",
                                            "Blinding Flash",    "Restless",
                                            "Trackblazer",       "Meticulous Measures",
                                            "Keeping the Lead",  "Leader's Pride",
                                            "Wait-and-See",      "A Small Breather"};
constexpr std::string_view kThirdTier[] = {"Levelheaded",
                                           "Stop Right There!",
                                           "Super Lucky Seven",
                                           "Maverick ○",
                                           "Sympathy",
                                           "Long Shot ○",
                                           "Inner Post Proficiency ○",
                                           "Outer Post Proficiency ○",
                                           "Right-Handed ○",
                                           "Left-Handed ○",
                                           "Firm Conditions ○",
                                           "Wet Conditions ○",
                                           "Standard Distance ○",
                                           "Non-Standard Distance ○",
                                           "Competitive Spirit ○",
                                           "Target in Sight ○",
                                           "Lone Wolf"};

// skill_settings_overlay copies or removes just these keys. A setting that is not named here keeps
// the value it has in `base`.
constexpr std::string_view kSkillSettingKeys[] = {
    "skillAssignments",       "learn_skill_blacklist",
    "learn_skill_threshold",  "learn_skill_buy_beyond_list",
    "learn_skill_list",       "learn_skill_only_user_provided",
    "manual_purchase_at_end", "skip_double_circle_unless_high_hint",
    "learn_skill_skip_kinds", "learn_skill_skip_unlisted_golds"};

// An empty key is dropped, so an item without a usable name ranks nothing.
void keep_better_rank(LearnLists& lists, std::string key, i64 rank) {
  if (key.empty()) return;
  // try_emplace leaves a key that is already there alone and returns its slot, so a new key gets
  // `rank` and an old one the smaller of the two: 2 followed by 0 gives 0, and 0 followed by 2
  // stays 0.
  i64& held = lists.try_emplace(std::move(key), rank).first->second;
  held = std::min(held, rank);
}

LearnLists built_in_lists() {
  LearnLists lists;
  for (const std::string_view name : kFirstTier) learn_list_put(lists, name, 0);
  for (const std::string_view name : kSecondTier) learn_list_put(lists, name, 1);
  for (const std::string_view name : kThirdTier) learn_list_put(lists, name, 2);
  return lists;
}

// The rank is the position in the array, starting at 0. The third item gets rank 2 under both its
// id as text and its name key, and learn_list_priority can find it by either.
LearnLists lists_of_defaults(const DynArray& defaults) {
  LearnLists lists;
  i64 rank = 0;
  for (const DynValue& item : defaults) {
    if (const DynValue* id = item.find("id")) lists[py_str(*id)] = rank;
    keep_better_rank(lists, skill_name_key(py_str_or_empty(item["name"])), rank);
    // Counted for each item, even one with neither id nor name, so a bad item does not shift the
    // ranks of those after it.
    ++rank;
  }
  return lists;
}

LearnLists lists_of_assignments(const DynObject& assignments) {
  LearnLists lists;
  for (const auto& [name, value] : assignments) {
    // Booleans go through try_int and other values through as_int. A value that gives no number,
    // or a negative one, leaves its name unranked.
    const auto rank = value.is_bool() ? try_int(value) : value.as_int();
    if (rank && *rank >= 0) learn_list_put(lists, name, *rank);
  }
  return lists;
}

// The names of each truthy item of "learn_skill_list", which is a name or a list of equals.
std::vector<std::vector<std::string>> learn_tiers(const DynValue& preset) {
  std::vector<std::vector<std::string>> tiers;
  for (const DynValue& item : list_or_empty(preset["learn_skill_list"])) {
    // A falsy item makes no tier and so takes up no rank: an empty text, then "A", then ["B", "C"]
    // give A rank 0, and B and C rank 1.
    if (!item.truthy()) continue;
    tiers.push_back(item.is_array() ? skill_list_texts(item) : std::vector{skill_entry_name(item)});
  }
  return tiers;
}

std::vector<std::string> skip_kinds_of(const DynValue& setting) {
  std::vector<std::string> kinds;
  if (setting.is_string()) {
    for (const std::string_view piece : split(setting.text(), ",")) kinds.emplace_back(piece);
  } else {
    kinds = row_text_list(setting);
  }
  // Applies to both forms of the setting, so the text "Foo, Bar" and the list ["foo", "bar"] give
  // the same kinds.
  for (std::string& kind : kinds) kind = to_lower(py_strip(kind));
  return kinds;
}

// Every name that the user lists, whatever its rank.
LearnLists listed_names(const DynValue& preset) {
  LearnLists listed;
  // The 0 is only a filler, since the caller asks just whether a key is present. A name with a
  // negative assignment counts as listed here, although lists_of_assignments gives it no rank.
  // Both settings are joined, whereas user_learn_lists takes one or the other.
  for (const auto& [name, rank] : preset["skillAssignments"].members()) {
    learn_list_put(listed, name, 0);
  }
  for (const auto& tier : learn_tiers(preset)) {
    for (const std::string& name : tier) learn_list_put(listed, name, 0);
  }
  return listed;
}

}  // namespace

void learn_list_put(LearnLists& lists, std::string_view name, i64 rank) {
  keep_better_rank(lists, skill_name_key(name), rank);
  // A double-circle name is stored under two keys, so listing it also ranks the plain key. The
  // reverse does not hold: a plain name writes no double key.
  if (is_double_circle_name(name)) keep_better_rank(lists, skill_name_double_key(name), rank);
}

// A skill can be ranked by its id, by its name or by both. The name lookup keeps the double
// circle, so such a skill does not pick up the rank of its plain version.
i64 learn_list_priority(i64 skill_id, std::string_view name, const LearnLists& lists) {
  if (lists.empty()) return kNotListed;
  const i64* by_id = find_in(lists, std::to_string(skill_id));
  const i64* by_name = find_in(lists, skill_name_key_keep_double(name));
  // With rank 3 by id and rank 1 by name the result is 1.
  if (by_id && by_name) return std::min(*by_id, *by_name);
  return by_id ? *by_id : by_name ? *by_name : kNotListed;
}

bool has_user_learn_lists(const DynValue& preset) {
  return preset["skillAssignments"].truthy() || !learn_tiers(preset).empty();
}

LearnLists user_learn_lists(const DynValue& preset) {
  const DynObject& assignments = preset["skillAssignments"].members();
  // Any assignment at all shuts out "learn_skill_list", even when each one is then dropped for its
  // value. The result is empty in that case.
  if (!assignments.empty()) return lists_of_assignments(assignments);

  LearnLists lists;
  i64 rank = 0;
  for (const auto& tier : learn_tiers(preset)) {
    for (const std::string& name : tier) learn_list_put(lists, name, rank);
    // A whole tier shares one rank, so its names tie here and the later sorting has to decide
    // between them.
    ++rank;
  }
  return lists;
}

LearnLists skill_assignment_lists(const SkillData& skills, const DynValue& preset) {
  // With "learn_skill_only_user_provided" the defaults are never used. The lists may then be
  // empty, and learn_list_priority answers kNotListed for every skill.
  if (has_user_learn_lists(preset) || preset["learn_skill_only_user_provided"].truthy()) {
    return user_learn_lists(preset);
  }
  // The defaults are an object, so the scenario id has to be text to serve as a key.
  const std::string scenario = std::to_string(quiet_int(preset["scenario_id"]));
  const DynArray defaults = list_or_empty(skills.priority_defaults[scenario]);
  return defaults.empty() ? built_in_lists() : lists_of_defaults(defaults);
}

SkillNameSet skill_block_lists(const SkillData& skills, const DynValue& preset) {
  SkillNameSet blocked;
  for (const DynValue& name : list_or_empty(preset["learn_skill_blacklist"])) {
    blocked.insert(skill_name_key_keep_double(py_str_or_empty(name)));
  }
  const std::vector<std::string> kinds = skip_kinds_of(preset["training_skill_skip_kinds"]);
  if (!kinds.empty()) {
    const LearnLists listed = listed_names(preset);
    for (const std::string& name : skill_names_by_kind(skills, kinds)) {
      std::string key = skill_name_key_keep_double(name);
      // A name that the user lists wins over its kind. The key keeps the double circle, so listing
      // only the plain name does not spare the double-circle skill.
      if (!listed.contains(key)) blocked.insert(std::move(key));
    }
  }
  // Items that come down to an empty key must not stay in the set, where they could match a skill
  // that has no name.
  blocked.erase("");
  return blocked;
}

// A falsy setting and one that try_int cannot read both end in the default.
i64 preset_learn_skill_threshold(const DynValue& preset) {
  const DynValue& setting = preset["learn_skill_threshold"];
  return setting.truthy() ? try_int(setting).value_or(kDefaultLearnThreshold)
                          : kDefaultLearnThreshold;
}

DynValue skill_settings_overlay(DynValue base, const DynValue& source) {
  if (source.members().empty()) return base;
  DynObject& settings = base.ensure_object();
  for (const std::string_view key : kSkillSettingKeys) {
    if (const DynValue* value = source.find(key)) {
      settings.set(key, *value);
    } else {
      // A key that `source` lacks is removed, so no old value shines through. With a threshold in
      // `base` and only "learn_skill_list" in `source`, the result has the list and no threshold,
      // while members outside kSkillSettingKeys stay.
      settings.remove(key);
    }
  }
  return base;
}

}  // namespace velmor::roster
