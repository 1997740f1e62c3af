// The game sign-in that is saved for the next start, with its udid, key and ticket sealed.
#pragma once

#include "game/client/game_session.h"

namespace velmor::game {

Path auth_state_path(const Path& data_folder);

// The saved members, opened, without what older versions left there.
DynValue saved_session_fields(const Path& path, const SecretSealer& sealer);
// Whether those members describe a device that the game knows.
bool saved_session_usable(const DynValue& fields);

// These two only log a failure, and leave the file as it was.
void auth_state_persist(const GameSession& session);
void res_ver_adopt(const Path& path, std::string_view res_ver);

}  // namespace velmor::game
