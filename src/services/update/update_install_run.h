// One press of Install: the newest release from the feed, installed when it is newer, signed and
// intact, and then, when the user or the settings ask for it, a restart into it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "core/value/dyn_value.h"
#include "services/update/release_source.h"
#include "services/update/update_context.h"
#include "services/update/update_install.h"

namespace velmor::services {

enum class RestartMode {
  Never,      // "auto_restart" false
  Now,        // "auto_restart" true
  BySetting,  // "update_auto_restart" of the settings decides
};

// The restart's reply {"success", "detail"}, or why the restart could not even be asked for.
using RestartHandOver = std::function<std::variant<DynValue, std::string>()>;

struct InstallRunHooks {
  std::function<std::unique_ptr<ReleaseSource>()> source_make;
  InstallHooks install;
  RestartHandOver restart;
  std::function<void(std::string_view)> log_line;  // the folder backup's skipped entries
};

struct InstallRunFacts {
  UpdateContext context;
  std::string release_key;
  DynValue settings;  // as they were when the install began
  // A release of the program's files updates this folder, backed up first into
  // `backups` / "pre-update_<stamp>"; the stamp is the local time ("%Y%m%d_%H%M%S").
  Path program_folder;
  Path backups;
  std::string stamp;
};

// The reply of /api/update/apply: the install's result, a refusal or a failure, with the restart
// step applied.
DynValue update_install_run(const InstallRunFacts& facts, RestartMode mode,
                            const InstallRunHooks& hooks);

// A successful result, restarted when `mode` and the settings allow it.
DynValue update_restart(DynValue result, RestartMode mode, const DynValue& settings,
                        const RestartHandOver& restart);

// Whether an update or roll back reply leaves a new build waiting for a restart.
bool reply_needs_restart(const DynValue& reply);

}  // namespace velmor::services
