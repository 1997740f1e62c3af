#include "app/desktop_tasks.h"

#include "app/application.h"
#include "app/launch.h"
#include "core/ranges.h"
#include "core/value/value.h"
#include "platform/desktop.h"
#include "platform/system.h"

namespace velmor::app {
namespace {

constexpr Logger kLog("velmor.system");
constexpr double kBrowserDelaySeconds = 2.0;
constexpr double kAwakeCheckSeconds = 3.0;

bool browser_wanted(const DynValue& setting) {
  const std::string turned_off =
      to_lower(py_strip(platform::env_lookup(kNoBrowserVariable).value_or("")));
  if (is_one_of(turned_off, "1", "on", "yes", "true")) return false;
  return setting != 0 && !is_one_of(to_lower(py_strip(setting.text())), "0", "no", "off", "false");
}

void keep_awake_run(const Application& app, Clock& wall_clock) {
  std::optional<platform::KeepAwake> awake;
  do {
    if (!app.busy()) {
      awake.reset();
    } else if (!awake) {
      attempt([&] { awake.emplace(); });
    }
  } while (!wall_clock.wait(app.stopping, kAwakeCheckSeconds));
}

}  // namespace

void browser_open_at_start(Application& app, Clock& wall_clock, std::string address) {
  if (!browser_wanted(app.settings.get("open_browser"))) return;
  try {
    app.threads.start("open-browser", [&app, &wall_clock, address = std::move(address)] {
      if (!wall_clock.wait(app.stopping, kBrowserDelaySeconds))
        attempt([&] { platform::shell_open(address); });
    });
  } catch (const Error& error) {
    kLog.warn("the browser could not be opened: {}", error.message());
  }
}

void keep_awake_start(Application& app, Clock& wall_clock) {
  app.threads.start("keepawake", [&] { keep_awake_run(app, wall_clock); });
}

}  // namespace velmor::app
