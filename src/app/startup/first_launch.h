// The first launch of a version puts the shipped files beside the program, where the user can see
// them.
#pragma once

#include <string_view>

#include "core/log/log_writer.h"

namespace velmor::app {

enum class FirstLaunch { NotNeeded, Done, Failed };

// Never throws: a failure is told on the console, and the next start tries again.
FirstLaunch first_launch_setup(const Path& payload_folder, const Path& program_folder,
                               std::string_view version, const Clock& clock,
                               const Console& console = {});

// Whether a file of the data tree follows the shipped copy although the user may have edited it.
bool is_refreshed_data_file(const Path& relative);

}  // namespace velmor::app
