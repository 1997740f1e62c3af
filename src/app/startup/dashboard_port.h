// The port on which the dashboard listens in this run.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/time/clock.h"
#include "platform/types.h"

namespace velmor::app {

struct PortHolder {
  std::string text;  // "nginx (PID 4312)"; empty when no holder was found.
  std::optional<bool> same_install;
};

PortHolder port_holder_find(u16 port);
bool port_free_check(u16 port);

struct PortProbes {
  std::function<bool(u16)> is_free = port_free_check;
  std::function<PortHolder(u16)> holder = port_holder_find;
};

// The configured port, after a short wait for a copy of ourselves that is just stopping; else the
// first free one of the next twenty, with a warning; else the configured one after all.
u16 dashboard_port_choose(u16 configured, Clock& clock, const PortProbes& probes = {});

}  // namespace velmor::app
