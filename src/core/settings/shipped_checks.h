// The start-up's checks that the dashboard and the delays are the ones this build shipped with.
// Each answers its findings as short texts, and none when all is well.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/value/dyn_value.h"
#include "platform/files.h"

namespace velmor {

// From a path below the public folder, such as "ui2/ui2.js", to the file's SHA-256 in hexadecimal.
using AssetDigests = std::map<std::string, std::string>;

// The digests of the pages, scripts and style sheets below a folder. Throws OsError.
AssetDigests dashboard_digests(const Path& public_folder);

std::vector<std::string> dashboard_files_check(const Path& program_folder,
                                               const AssetDigests& expected);

// The digest of a table of pacing constants, whatever the order of its keys.
std::string delay_seal_of(const DynValue& pacing_constants);

std::vector<std::string> delay_seal_check(const DynValue& pacing_constants,
                                          std::string_view shipped_seal);

}  // namespace velmor
