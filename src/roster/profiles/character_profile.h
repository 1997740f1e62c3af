// A character profile fits the scorer to one trainee: its weights, her stat targets, her distances.
#pragma once

#include <string>
#include <string_view>

#include "core/value/dyn_value.h"
#include "roster/profiles/profile_store.h"

namespace velmor::roster {

// What is known of the trainee; any member may be null.
struct ProfileQuery {
  DynValue card_id;
  DynValue chara_id;
  DynValue scenario_id;
  DynValue preset;     // its name
  DynValue aptitudes;  // an object with the proper_distance_* members
  DynValue trainee_name;
  DynValue distance;
  DynValue mode_override;
};

struct CharacterProfile {
  std::string profile_id;
  std::string display_name;
  ProfileMode mode = ProfileMode::Hint;
  DynObject scoring_v2_overrides;
  DynArray preferred_distances;
  DynObject untranslated;        // settings without a counterpart, each with a note
  std::string_view matched_via;  // "card_id", "chara_id", "preset", "name", "auto" or "default"
  std::string_view derivation;   // "hand_curated", "auto_derived" or "default"
  i64 matched_card_id = 0;
  i64 scenario_id = 0;

  bool changes_the_run() const {
    return mode == ProfileMode::Authoritative && !scoring_v2_overrides.empty();
  }
};

// The profile written for the trainee; else one derived from her aptitudes; else the default one.
// Never fails, and reads the files afresh every time.
CharacterProfile match_character_profile(const CharacterProfileStore& store,
                                         const ProfileQuery& query);

// The profile as the dashboard gets it.
DynValue character_profile_view(const CharacterProfile& profile);

}  // namespace velmor::roster
