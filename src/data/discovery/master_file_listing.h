// Every copy of master.mdb on this machine, and why one of them is the one that is read.
#pragma once

#include "core/value/dyn_value.h"
#include "data/discovery/steam_libraries.h"

namespace velmor::data {

// {"auto", "pinned", "notice", "chosen", "files"}. The notice says why the file named in Settings
// is not read, when it is not. Never fails.
DynObject master_file_listing(const Path& base, const InstallContext& context);

}  // namespace velmor::data
