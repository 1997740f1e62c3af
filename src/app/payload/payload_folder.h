// The per-user folder into which a build unpacks its payload, once, and which it pins while it
// runs.
#pragma once

#include <optional>
#include <string>

#include "app/payload/payload.h"
#include "platform/files.h"

namespace velmor::app {

struct UnpackedPayload {
  Path folder;
  bool unpacked_now = false;
  // While it is open, no other start moves or removes the folder.
  std::optional<platform::File> lock;
};

// The folder under which every build keeps its payload.
Path payload_dir_pick();

// Uses this build's folder when it checks out, and unpacks it anew otherwise. Throws Error with a
// message for the user.
UnpackedPayload payload_extract(const PayloadDescriptor& payload, const Path& root, int process_id);

// Why the folder does not hold exactly the files of the table; nothing when it does.
std::optional<std::string> payload_folder_verify(const Path& folder,
                                                 const std::vector<PayloadFile>& files);

// Removes the payloads of other builds from beside `folder`, but for those in use or being
// unpacked.
void old_payloads_remove(const Path& folder, double now);

}  // namespace velmor::app
