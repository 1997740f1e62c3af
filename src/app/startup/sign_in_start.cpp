#include "app/startup/sign_in_start.h"

#include "accounts/signin/sign_in_migration.h"
#include "app/application.h"
#include "control/signin/boot_sign_in.h"
#include "core/files/runtime_root.h"
#include "core/log/log.h"

namespace velmor::app {
namespace {

constexpr Logger kLog("velmor.system");

void migrate(Application& app) {
  const Path own = app.game.steam.steam_data_folder();
  const Path beside = app.paths.base_folder.parent_path() / kRuntimeFolderName / own.filename();
  try {
    accounts::sign_in_migration(app.accounts, {own, beside});
  } catch (const Error& error) {
    log_print("[!] Sign-in migration did not finish: {}", error.message());
  }
}

}  // namespace

void boot_sign_in_start(Application& app) {
  migrate(app);
  auto registration = std::make_shared<control::WorkRegistration>(
      app.work.work_register(control::WorkKind::BootSignIn));
  try {
    app.threads.start("boot-signin", [&app, registration = std::move(registration)]() mutable {
      const auto held = std::move(registration);
      control::boot_signin_run(app.sign_in);
    });
  } catch (const Error& error) {
    kLog.error("the boot sign-in could not start: {}", error.message());
  }
}

}  // namespace velmor::app
