#include "game/client/device_identity.h"

#include <fmt/core.h>

#include "core/crypto/crypto.h"
#include "core/text/encoding.h"
#include "platform/system.h"

namespace velmor::game {

DeviceIdentity device_identity_of(u64 machine_node) {
  PyRandom random(machine_node);
  return {.device_name = "DESKTOP-" + device_name_random(random),
          .graphics_device_name = "Basic Display Adapter",
          .platform_os_version = platform::system_description(),
          .ip_address = fmt::format("192.168.1.{}", random.randint(2, 254)),
          .machine_id = fmt::format("{:012x}", machine_node)};
}

std::string device_name_random(PyRandom& random) {
  constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string name(7, ' ');
  for (char& c : name) c = kAlphabet[static_cast<size_t>(random.random() * kAlphabet.size())];
  return name;
}

std::string device_id_derive(const DeviceIdentity& device, std::string_view seed) {
  return hex_encode(sha1(fmt::format("{}_{}_{}", device.device_name, device.machine_id,
                                     seed.empty() ? "default" : seed)));
}

}  // namespace velmor::game
