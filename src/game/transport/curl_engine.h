// The HTTP engine over libcurl: the build in the network-files folder when there is one, else the
// system's.
#pragma once

#include <memory>
#include <optional>

#include "game/transport/game_host.h"
#include "game/transport/http_engine.h"

namespace velmor::game {

// The newest libcurl in the folder.
std::optional<Path> curl_library_find(const Path& folder);

// Throws Error("http engine: ...") when the folder's library cannot be used.
std::unique_ptr<HttpEngine> http_engine_pick(const Path& folder, GameHostRecord& host);

}  // namespace velmor::game
