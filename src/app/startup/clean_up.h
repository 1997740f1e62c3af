// What a start tidies away. None of it ever stops the start.
#pragma once

#include "platform/files.h"

namespace velmor::app {

// Pages, scripts and style sheets that the program folder still holds from an earlier version.
void stale_pages_remove(const Path& payload_folder, const Path& program_folder);

// Settles the file that an interrupted update left beside the program.
void update_leftovers_tidy(const Path& program_file);

// Per-launch logs of more than three days ago.
void old_logs_remove(const Path& logs_folder, double now);

// Earlier versions kept the runtime folder beside the program's folder instead of inside it.
void session_store_move(const Path& runtime_folder, const Path& former_folder,
                        const Path& runtime_root);

}  // namespace velmor::app
