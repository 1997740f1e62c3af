// TCP ports: who answers on one, and who holds it.
#pragma once

#include <optional>
#include <string>

#include "platform/files.h"

namespace velmor::platform {

// Whether a connection to any address of the host comes about within the time.
bool tcp_probe(const std::string& host, u16 port, double timeout_seconds);

// Whether we could listen on that port of 127.0.0.1.
bool port_can_listen(u16 port);

struct ProcessInfo {
  int id = 0;
  std::optional<Path> program;
};

// Another process that listens on the port, as far as we may look into it.
std::optional<ProcessInfo> port_listener(u16 port);

}  // namespace velmor::platform
