// The host names under which the dashboard may be opened: the local ones, and those that the user
// lists under Remote access.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::web {

// The host alone and in lower case, without any scheme, port or path.
std::string remote_host_normalise(std::string_view text);

// These take a normalised host.
bool is_local_host(std::string_view host);
bool remote_host_is_valid(std::string_view host);

// The entries of a list, or of a text that separates them by commas or blanks, as they were typed.
std::vector<std::string> remote_hosts_from_value(const DynValue& value);

// The valid hosts of the "remote_hosts" setting, normalised, each once.
std::vector<std::string> remote_hosts_in_force(const DynValue& settings);

// Whether a Host header is a host with an optional port and nothing else.
bool is_host_and_port(std::string_view header);

}  // namespace velmor::web
