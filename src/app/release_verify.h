// `velmor --verify-update <release.zip> <Velmor.manifest.json>`: the check that the self-update
// runs, in a process of its own, before it replaces the program by a downloaded release.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/value/dyn_value.h"
#include "platform/files.h"

namespace velmor::app {

inline constexpr std::string_view kVerifyUpdateOption = "--verify-update";

// Whether the archive is the release that the manifest describes and signs: nothing when it is,
// the reason otherwise.
using ReleaseCheck =
    std::function<std::optional<std::string>(const DynValue& manifest, const Path& archive)>;

// The self-update's own check: the manifest signed by the release key that service.json beside
// the program names (the build's when it names none), and the archive the file it describes.
ReleaseCheck signed_release_check(const Path& program_folder);

// Prints the verdict on standard output and answers the exit code: 0 accepted, 2 refused. Without
// a check this build refuses every release.
int release_verify(const std::vector<std::string>& operands, const ReleaseCheck& check);

}  // namespace velmor::app
