// Updating a program folder from a release's source archive: the unpacked release's root folder,
// a backup of the program folder, and the new files written over it. What belongs to the user
// stays as it is: the checkout's own folders, the runtime folder, the Steam sign-in's modules, an
// existing config.json and settings.json, and the presets.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "platform/files.h"
#include "platform/types.h"

namespace velmor::services {

// The names that the backup and the update leave alone at the program folder's top level, and
// the update at every depth below it; compared exactly.
bool update_skip_name(std::string_view name);

// The first folder (not a link) in `folder`, in listing order: the root that a source archive
// unpacks to. Throws Error("OSError") when the folder cannot be listed.
std::optional<Path> extracted_root_find(const Path& folder);

// Copies the program folder into `backup`, but for the skipped names and the backup folder
// itself. An entry that is no plain file or folder (a link, or one that cannot be examined), or a
// folder that holds one, is reported to `log` and left out. A copy that the disk refuses is
// reported too and throws Error("OSError"), as does a program folder that cannot be listed.
void program_backup(const Path& program, const Path& backup,
                    const std::function<void(std::string_view)>& log);

// Writes the release's files over the program folder, each by the durable write, and answers how
// many were written. Never deletes a file. Throws Error("OSError") at the first failure; the files
// written before it stay.
u64 release_files_copy(const Path& root, const Path& program);

}  // namespace velmor::services
