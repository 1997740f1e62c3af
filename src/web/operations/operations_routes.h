// The routes through which the user looks after the program: health, help, changelog and the debug
// log.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/files.h"

namespace velmor::web {

class RouteTable;

struct OperationsRoutesContext {
  std::string version;
  Path program_folder;
  // Absent when the debug log could not be set up.
  std::optional<Path> debug_log;
  std::function<bool()> career_running;
};

void add_operations_routes(RouteTable& table, OperationsRoutesContext context);

}  // namespace velmor::web
