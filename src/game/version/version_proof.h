// What sign-ins have shown about game versions. A signup under a wrong version can land a Steam
// account on a blank game account, so versions have to earn trust.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace velmor::game {

struct GameVersionProof {
  std::vector<std::string> good;    // Versions that signed in.
  std::vector<std::string> bad;     // Versions that opened a blank account in place of a real one.
  std::vector<std::string> seated;  // Steam ids that have signed in.

  bool operator==(const GameVersionProof&) const = default;
};

// None of these fails: the proof only guides a choice.
GameVersionProof game_version_proof_read(const Path& folder);
void game_version_proof_mark_good(const Path& folder, std::string_view version,
                                  std::string_view steam_id);
void game_version_proof_mark_bad(const Path& folder, std::string_view version);
// Takes the version off the bad list.
void game_version_proof_update(const Path& folder, std::string_view version);

}  // namespace velmor::game
