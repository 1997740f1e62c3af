/*
 * Finds the skill profile for a trainee by trying ever looser matches until one succeeds. The
 * exact name is a direct lookup, while the later steps each hand a test of their own to
 * first_profile, which scans the entries. When no step matches, the fallback entry of the data is
 * used, or the built-in profile if that entry holds nothing.
 */
#include "roster/skills/trainee_profile.h"

#include "core/value/value.h"
#include "roster/skills/lenient_readers.h"
#include "roster/skills/skill_names.h"

namespace velmor::roster {
namespace {

// The first match in the object's order wins. The fallback entry is passed over, so that a loose
// test cannot choose it ahead of a real profile or of a later step.
template <class Test>
const DynValue* first_profile(const DynObject& profiles, Test matches) {
  for (const DynEntry& entry : profiles) {
    if (entry.key != kFallbackProfileKey && matches(entry)) return &entry.value;
  }
  return nullptr;
}

const DynValue* profile_by_card(const DynObject& profiles, const DynValue& card_id) {
  if (!card_id.truthy()) return nullptr;
  // Compared as text, so an id stored as a number matches the same id stored as a string.
  const std::string card = py_str(card_id);
  return first_profile(profiles, [&](const DynEntry& entry) {
    return py_str_or_empty(entry.value["card_id"]) == card;
  });
}

const DynValue* profile_by_similar_name(const DynObject& profiles, std::string_view name) {
  const std::string wanted = profile_name_key(name);
  // An empty key is contained in every other and would match the first profile scanned.
  if (wanted.empty()) return nullptr;
  return first_profile(profiles, [&](const DynEntry& entry) {
    const std::string key = profile_name_key(entry.key);
    return contains(key, wanted) || contains(wanted, key);
  });
}

const DynValue* profile_by_character(const DynObject& profiles, const DynValue& card_id) {
  // Drops the last two digits of the card id, so 100101 and 100102 both give character 1001.
  const auto chara_of = [](const DynValue& card) { return floor_div(quiet_int(card), 100); };
  const i64 chara_id = chara_of(card_id);
  // Ids from 0 to 99 give 0, which would otherwise match a profile whose card gives 0 too.
  if (chara_id == 0) return nullptr;
  return first_profile(profiles, [&](const DynEntry& entry) {
    return chara_of(entry.value["card_id"]) == chara_id;
  });
}

}  // namespace

const DynValue& fallback_trainee_profile() {
  // Static, because callers receive a reference that has to outlive the call.
  static const DynValue kProfile = DynObject{
      {"name", kFallbackProfileKey},
      {"track_aptitude", DynObject{{"turf", "A"}, {"dirt", "G"}}},
      {"distance_aptitude",
       DynObject{{"sprint", "C"}, {"mile", "C"}, {"medium", "C"}, {"long", "C"}}},
      {"style_aptitude", DynObject{{"front", "C"}, {"pace", "C"}, {"late", "C"}, {"end", "C"}}},
      {"recommended_style", "front"},
      {"primary_distances", DynArray{"mile", "medium"}},
      {"secondary_distances", DynArray{"sprint", "long"}},
      {"avoid_distances", DynArray()},
      {"preferred_skill_fragments", DynArray()},
      {"avoid_skill_fragments", DynArray()},
      {"green_skill_cap", 1}};
  return kProfile;
}

const DynValue& trainee_profile_lookup(const DynObject& profiles, std::string_view name,
                                       const DynValue& card_id) {
  const DynValue* profile = name.empty() ? nullptr : profiles.find(name);
  if (!profile) profile = profile_by_card(profiles, card_id);
  if (!profile) profile = profile_by_similar_name(profiles, name);
  if (!profile) profile = profile_by_character(profiles, card_id);
  return profile ? *profile : py_or(profiles[kFallbackProfileKey], fallback_trainee_profile());
}

const DynValue& trainee_profile_of(const SkillData& skills, const DynValue& chara_info) {
  return trainee_profile_lookup(skills.trainee_profiles, py_str_or_empty(chara_info["name"]),
                                chara_info["card_id"]);
}

}  // namespace velmor::roster
