// Putting a checked new build in place of the running program, which is kept beside it as the
// previous build. Whenever the program is stopped, even killed half-way, its name holds a whole
// build that starts: the running one until the new one stands there in one step.
#pragma once

#include <functional>
#include <string_view>

#include "services/update/update_context.h"

namespace velmor::services {

struct ReplaceHooks {
  std::function<void(std::string_view)> progress;
  std::function<void(std::string_view)> error_log;
};

// The build at `build` becomes the program; the running build becomes the kept previous one, its
// version in the kept version file. Throws Error("OSError") with the program as it was, but for
// the one double failure whose text says where each build is.
void program_replace(const Path& build, const UpdateContext& context, const ReplaceHooks& hooks);

// Copies a file over `to` and forces the copy to disk; throws Error("OSError") naming `to`.
void file_copy_durable(const Path& from, const Path& to);

// The text of a failed rename, naming both paths.
std::string rename_text(const OsError& error, const Path& from, const Path& to);

}  // namespace velmor::services
