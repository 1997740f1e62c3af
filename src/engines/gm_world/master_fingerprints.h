// Two short fingerprints of this game's master.mdb: `gm_master_key` covers the content of the
// tables the simulators read, in a form that does not depend on page layout or row order, and
// `gm_file_sha256` the file as it lies on disk. Each is the first eight octets of a SHA-256 digest
// in lower-case hexadecimal, or empty when it could not be computed.
#pragma once

#include <string>

#include "platform/files.h"

namespace velmor::engines {

std::string gm_master_key(const Path& mdb_path);
std::string gm_file_sha256(const Path& mdb_path);

}  // namespace velmor::engines
