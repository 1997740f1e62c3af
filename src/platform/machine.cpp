#include "platform/machine.h"

#include <unistd.h>

#include <charconv>
#include <fstream>

#include "platform/system.h"

namespace velmor::platform {
namespace {

constexpr size_t kNodeBytes = 6;
constexpr u64 kRandomNodeBit = u64{1} << 40;

}  // namespace

u64 machine_node() {
  u64 node = 0;
  std::string id;
  std::ifstream("/etc/machine-id") >> id;
  if (id.size() >= 2 * kNodeBytes) std::from_chars(id.data(), id.data() + 2 * kNodeBytes, node, 16);
  if (node != 0) return node;

  for (const char byte : random_bytes(kNodeBytes)) node = node << 8 | static_cast<u8>(byte);
  return node | kRandomNodeBit;
}

std::string_view platform_name() { return "linux"; }

bool is_administrator() { return ::geteuid() == 0; }

}  // namespace velmor::platform
