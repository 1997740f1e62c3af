// Name look-up that asks the DNS server itself, past the hosts file, and the hosts file it skips.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace velmor::platform {

// The host's IPv4 addresses, as text. Throws Error when it has none.
std::vector<std::string> dns_query(std::string_view host);

// The 4 or 16 bytes of an IP address; nothing for any other text.
std::optional<std::string> ip_address_bytes(std::string_view text);

Path hosts_file();

}  // namespace velmor::platform
