/*
 * Turns what is known of one trainee into a finished profile. A document is picked first, the
 * block for the scenario is laid over it next, and the scorer settings are translated last, so the
 * translation sees the scenario's values. The distance is worked out before all this because both
 * the derivation and the translation depend on it. Damaged or missing parts shrink to empty
 * objects and lists along the way.
 */
#include "roster/profiles/character_profile.h"

#include "core/value/lenient.h"
#include "core/value/value.h"
#include "roster/profiles/derived_profile.h"
#include "roster/profiles/override_translation.h"

namespace velmor::roster {
namespace {

// `via` is a view, and it ends up in the returned profile, so it must point at a string literal,
// as it does wherever a match is built here.
struct ProfileMatch {
  std::string id;
  std::string_view via;
};

struct ProfileSource {
  ProfileMatch match;
  std::string_view derivation;
  DynObject document;
};

// A value that cannot be turned into an object counts as empty, so one malformed block does not
// cost the rest of the profile.
DynObject safe_dict_or_empty(const DynValue& value) {
  if (!value.truthy()) return {};
  return attempt([&] { return py_dict_from(value); }).value_or(DynObject{});
}

DynArray safe_list_or_empty(const DynValue& value) {
  return attempt([&] { return py_items(value).all(); }).value_or(DynArray{});
}

std::string name_key(const DynValue& name) { return to_lower(py_str_stripped(name)); }

// A number that reads as 0 counts as not given, so an index entry under "0" is never used; 1001
// looks up the member "1001".
std::optional<std::string> id_by_number(const DynValue& table, const DynValue& number) {
  const i64 key = quiet_int(number);
  const DynValue* id = key != 0 ? table.find(std::to_string(key)) : nullptr;
  return id ? std::optional(py_str(*id)) : std::nullopt;
}

std::optional<std::string> id_by_preset(const DynValue& table, const DynValue& preset) {
  std::optional<std::string> found;
  if (!preset.truthy()) return found;
  // The loop runs to the end, so when two entries differ only in letter case the later one wins.
  for (const auto& [name, id] : table.members()) {
    if (to_lower(name) == name_key(preset)) found = py_str(id);
  }
  return found;
}

std::optional<std::string> id_by_name(const CharacterProfileStore& store, const DynValue& name) {
  const std::string wanted = name_key(name);
  // Without this, a blank trainee name would match the first profile whose display name is blank
  // too.
  if (wanted.empty()) return std::nullopt;
  for (const auto& [stem, profile] : store.list_profiles()) {
    if (stem != "index" && profile && name_key((*profile)["display_name"]) == wanted) return stem;
  }
  return std::nullopt;
}

// The keys run from the most specific to the loosest, and the first hit ends the search. The index
// only yields an id here; whether its file can be loaded shows later.
std::optional<ProfileMatch> written_match(const CharacterProfileStore& store,
                                          const ProfileQuery& query) {
  const DynObject index = store.load_index().value_or(DynObject{});
  if (auto id = id_by_number(index["by_card_id"], query.card_id)) return {{*id, "card_id"}};
  if (auto id = id_by_number(index["by_chara_id"], query.chara_id)) return {{*id, "chara_id"}};
  if (auto id = id_by_preset(index["by_preset"], query.preset)) return {{*id, "preset"}};
  if (auto id = id_by_name(store, query.trainee_name)) return {{*id, "name"}};
  return std::nullopt;
}

ProfileSource profile_source(const CharacterProfileStore& store, const ProfileQuery& query,
                             const DistanceGrades& grades, const DynValue& distance) {
  if (const auto match = written_match(store, query)) {
    // When the matched file does not load, the looser keys are not tried again; the search goes on
    // to a derived profile.
    if (auto document = store.load_profile(match->id)) {
      return {*match, "hand_curated", std::move(*document)};
    }
  }
  // One known grade is enough to derive a profile, and it also ensures that `distance` is set by
  // now.
  if (grades != DistanceGrades{}) {
    return {{"auto", "auto"},
            "auto_derived",
            auto_derived_profile(query.trainee_name, grades, distance)};
  }
  return {{"default", "default"}, "default", store.load_profile("default").value_or(DynObject{})};
}

// The profile with its block for that scenario laid over it.
DynObject for_scenario(DynObject profile, i64 scenario_id) {
  const DynObject block = safe_dict_or_empty(profile["scenarios"][std::to_string(scenario_id)]);
  // These two are merged setting by setting, with the scenario winning: {a: 1, b: 2} under {b: 3}
  // becomes {a: 1, b: 3}. Both keys hold an object afterwards, even an empty one.
  for (const char* key : {"scoring_v2_overrides", "training_scorer_overrides"}) {
    DynObject settings = safe_dict_or_empty(profile[key]);
    settings.update(safe_dict_or_empty(block[key]));
    profile.set(key, std::move(settings));
  }
  // These are replaced whole, so a scenario that gives targets for "long" alone drops the
  // profile's targets for the other distances.
  for (const char* key : {"preferred_distances", "display_name", "mode", "training_scorer_mode",
                          "stat_targets_by_distance"}) {
    if (const DynValue* value = block.find(key)) profile.set(key, *value);
  }
  return profile;
}

// The choice for the run comes before the one on the dashboard, and that before the profile's own.
// Only the first one that is set gets parsed: an unknown word for the run gives Hint, even if the
// dashboard says "disabled".
ProfileMode mode_of(const DynObject& profile, const DynValue& chosen_for_run,
                    const DynValue& chosen_on_dashboard) {
  const DynValue& own = py_or(profile["mode"], profile["training_scorer_mode"]);
  return profile_mode_parse(py_or(chosen_for_run, py_or(chosen_on_dashboard, own)))
      .value_or(ProfileMode::Hint);
}

}  // namespace

CharacterProfile match_character_profile(const CharacterProfileStore& store,
                                         const ProfileQuery& query) {
  const DistanceGrades grades = distance_aptitudes(query.aptitudes);
  // A distance in the query beats the trainee's best one. The result is empty only when neither is
  // known.
  const DynValue distance = py_or(query.distance, best_aptitude_distance(grades));
  const i64 scenario_id = quiet_int(query.scenario_id);

  auto [match, derivation, document] = profile_source(store, query, grades, distance);
  const DynObject profile = for_scenario(std::move(document), scenario_id);
  auto [overrides, notes] = translate_training_scorer_overrides(
      profile["scoring_v2_overrides"].members(), profile["training_scorer_overrides"].members(),
      profile["stat_targets_by_distance"], distance);

  // `match.id` is copied rather than moved because the display name and the mode lookup still read
  // it.
  return {.profile_id = match.id,
          .display_name = py_str_or(profile["display_name"], match.id),
          .mode = mode_of(profile, query.mode_override, store.profile_modes_load()[match.id]),
          .scoring_v2_overrides = std::move(overrides),
          .preferred_distances = safe_list_or_empty(profile["preferred_distances"]),
          .untranslated = std::move(notes),
          .matched_via = match.via,
          .derivation = derivation,
          .matched_card_id = quiet_int(query.card_id),
          .scenario_id = scenario_id};
}

// The last entry is computed from the mode and the overrides: a profile in hint mode reports false
// however many overrides it has.
DynValue character_profile_view(const CharacterProfile& profile) {
  return DynObject{{"profile_id", profile.profile_id},
                   {"display_name", profile.display_name},
                   {"matched_via", profile.matched_via},
                   {"matched_card_id", profile.matched_card_id},
                   {"scenario_id", profile.scenario_id},
                   {"mode", profile_mode_name(profile.mode)},
                   {"scoring_v2_overrides", profile.scoring_v2_overrides},
                   {"preferred_distances", profile.preferred_distances},
                   {"derivation", profile.derivation},
                   {"untranslated", profile.untranslated},
                   {"changes_the_run", profile.changes_the_run()}};
}

}  // namespace velmor::roster
