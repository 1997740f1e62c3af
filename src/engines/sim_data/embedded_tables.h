// The fitted tables that ship inside the program as plain bytes (assets/sim/), by file name.
#pragma once

#include <span>
#include <string_view>

namespace velmor::engines {

struct EmbeddedTable {
  std::string_view name;
  std::string_view bytes;
};

std::span<const EmbeddedTable> embedded_tables();
// The bytes of a table; a name that is not shipped is a program fault.
std::string_view embedded_table(std::string_view name);

}  // namespace velmor::engines
