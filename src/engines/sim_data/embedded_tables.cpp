#include "engines/sim_data/embedded_tables.h"

#include <string>

#include "core/error.h"

namespace velmor::engines {

std::string_view embedded_table(std::string_view name) {
  for (const EmbeddedTable& table : embedded_tables()) {
    if (table.name == name) return table.bytes;
  }
  throw runtime_error("the program ships no table " + std::string(name));
}

}  // namespace velmor::engines
