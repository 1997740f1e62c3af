#include "engines/common/id_list.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace velmor::engines {

std::string id_list_text(std::span<const i64> ids) {
  return fmt::format("[{}]", fmt::join(ids, ", "));
}

}  // namespace velmor::engines
