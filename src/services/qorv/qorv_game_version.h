// The community site's word on the game version, asked at start-up and every quarter of an hour. It
// is used only when the installed game cannot be read.
#pragma once

#include <optional>

#include "core/value/dyn_value.h"
#include "game/version/game_version.h"

namespace velmor {
class StopSignal;
}

namespace velmor::services {

class QorvClient;

// Between two questions to the site.
inline constexpr double kQorvVersionInterval = 900;

// The versions of an answer that says "ok" for the global server with an app_ver of three numbers;
// nothing for any other answer. `reported_at` is left for the caller.
std::optional<game::QorvVersionReport> qorv_version_report_read(const DynValue& answer);

// Asks at once and then every interval until the signal is raised, and keeps the last usable
// answer in `version`.
void qorv_version_watch(QorvClient& client, game::GameVersion& version, Clock& clock,
                        const StopSignal& stopping);

}  // namespace velmor::services
