// Where the program keeps the files that it writes as it runs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace velmor {

inline constexpr std::string_view kRuntimeFolderName = "rir_eziriri";

// The environment variable that names the runtime root outright.
inline constexpr std::string_view kRuntimeRootVariable = "VELMOR_RUN_ROOT";

// The override, with a leading "~" standing for `home`. Without one, the runtime folder at the top
// of the source checkout that holds `start`, or else in `start` itself.
Path runtime_root_find(const Path& start, const std::optional<std::string>& override_text,
                       const std::optional<Path>& home);

}  // namespace velmor
