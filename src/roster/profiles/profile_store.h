// The files of the character profiles: a folder with one JSON file per profile and an index, and a
// file of the modes that the user has chosen. Reading never fails: whatever is missing, unreadable
// or no JSON object counts as absent.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/files.h"
#include "core/value/dyn_value.h"

namespace velmor::roster {

// How strongly a profile may steer a career.
enum class ProfileMode : u8 {
  Hint,           // its pick is only compared with the engine's
  Authoritative,  // its overrides replace the preset's settings
  Disabled,
};

std::string_view profile_mode_name(ProfileMode mode);
// In any letter case, and with blanks around it.
std::optional<ProfileMode> profile_mode_parse(const DynValue& word);

// The id without blanks around it, when it is safe as a file name.
std::optional<std::string> profile_id_clean(const DynValue& id);

struct ProfileListing {
  std::string stem;
  std::optional<DynObject> profile;
};

struct CharacterProfileStore {
  Path folder;
  std::optional<Path> modes_file;

  std::optional<DynObject> load_index() const;
  // Every JSON file of the folder, the index among them, by name.
  std::vector<ProfileListing> list_profiles() const;
  // Nothing also for an id that is not safe as a file name.
  std::optional<DynObject> load_profile(std::string_view id) const;
  // Profile id to the name of its mode; entries that name no mode are left out.
  DynObject profile_modes_load() const;
  // Sets one profile's mode and answers all of them. A file that cannot be read, or holds no JSON
  // object, throws and stays as it was; so does one that cannot be written (OsError).
  DynObject profile_mode_save(std::string_view id, ProfileMode mode) const;
};

}  // namespace velmor::roster
