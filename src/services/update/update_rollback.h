// One press of Roll back: the kept previous build and the running one change places, so that a
// second press goes forward again; then the restart into the build now in place.
#pragma once

#include "services/update/update_install_run.h"

namespace velmor::services {

struct RollbackHooks {
  // Nothing when the kept build carries a signature that may be trusted, else why not.
  std::function<std::optional<std::string>(const Path& program)> signature_check;
  RestartHandOver restart;
  std::function<void(std::string_view)> info_log;
};

// The reply of /api/update/rollback.
DynValue update_rollback_run(const UpdateContext& context, const DynValue& settings,
                             const RollbackHooks& hooks);

}  // namespace velmor::services
