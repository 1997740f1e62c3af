#include "app/startup/dashboard_port.h"

#include <algorithm>

#include "core/files/files.h"
#include "core/log/log.h"
#include "platform/ports.h"
#include "platform/system.h"
#include "services/update/update_context.h"

namespace velmor::app {
namespace {

constexpr Logger kLog("velmor.system");
constexpr double kPortWaitSeconds = 5.0;
constexpr double kPollSeconds = 0.25;
constexpr double kProbeSeconds = 0.5;
constexpr int kSparePorts = 20;
constexpr int kLastPort = 65535;

void report_other_port(u16 configured, const PortHolder& holder, int chosen) {
  const std::string by = holder.text.empty() ? "" : " by " + holder.text;
  kLog.warn(
      "port {} is in use{} - the dashboard is on port {} this time. Change it for good in Settings "
      "> Interface > Dashboard port.",
      configured, by, chosen);
  log_print(
      "[!] Port {} is in use{} - using port {} this time. Change it for good in Settings › "
      "Interface.",
      configured, by, chosen);
}

}  // namespace

PortHolder port_holder_find(u16 port) {
  const auto listener = platform::port_listener(port);
  if (!listener) return {};
  if (!listener->program) return {.text = fmt::format("PID {}", listener->id)};
  // After an install the build it replaced still serves, from the name it is kept under.
  const Path program = platform::program_file();
  const std::string holder = platform::path_key(*listener->program);
  return {.text = fmt::format("{} (PID {})", listener->program->filename().string(), listener->id),
          .same_install = holder == platform::path_key(program) ||
                          holder == platform::path_key(services::kept_version_paths(program).kept)};
}

bool port_free_check(u16 port) {
  return !platform::tcp_probe("127.0.0.1", port, kProbeSeconds) && platform::port_can_listen(port);
}

u16 dashboard_port_choose(u16 configured, Clock& clock, const PortProbes& probes) {
  if (probes.is_free(configured)) return configured;

  PortHolder holder = probes.holder(configured);
  const double deadline = clock.monotonic() + kPortWaitSeconds;
  while (holder.same_install.value_or(true) && clock.monotonic() < deadline) {
    clock.sleep(kPollSeconds);
    if (probes.is_free(configured)) return configured;
    holder = probes.holder(configured);
  }

  for (int port = configured + 1; port <= std::min(configured + kSparePorts, kLastPort); ++port) {
    if (!probes.is_free(static_cast<u16>(port))) continue;
    report_other_port(configured, holder, port);
    return static_cast<u16>(port);
  }
  return configured;
}

}  // namespace velmor::app
