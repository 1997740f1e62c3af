// How release versions are ordered: by their first three runs of digits (of any script), each
// compared as a number, so that 2.10 is newer than 2.9 and 1.02 is 1.2.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::services {

// At most three runs of ASCII digits without leading zeros; a text without digits is {"0"}.
using VersionKey = std::vector<std::string>;

VersionKey version_key(std::string_view text);
// The key of str(value), or of "" when the value is missing or falsy.
VersionKey version_key_of_value(const DynValue* value);
// -1, 0 or 1 as `a` is older than, as old as or newer than `b`; with equal shared runs, the
// longer key is newer (1.2.0 after 1.2).
int version_key_compare(const VersionKey& a, const VersionKey& b);

// A release tag without its leading "v"s, as versions are compared.
std::string_view tag_version(std::string_view tag);

}  // namespace velmor::services
