// How this install describes its machine to the game.
#pragma once

#include <string>
#include <string_view>

#include "core/random/py_random.h"

namespace velmor::game {

struct DeviceIdentity {
  std::string device_name;
  std::string graphics_device_name;
  std::string platform_os_version;
  std::string ip_address;
  std::string machine_id;
};

// The same for the same machine (see platform::machine_node).
DeviceIdentity device_identity_of(u64 machine_node);

// Seven capital letters and digits, as in the name that Windows gives a new computer.
std::string device_name_random(PyRandom& random);

// The install's device id, pinned at its first sign-in. An empty seed counts as "default".
std::string device_id_derive(const DeviceIdentity& device, std::string_view seed);

}  // namespace velmor::game
