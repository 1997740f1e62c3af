// Whether a downloaded release file is exactly the one that its signed manifest describes, and how
// the signature check of a new program file is worded for the install.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/value/dyn_value.h"
#include "platform/files.h"
#include "services/update/executable_signature.h"

namespace velmor::services {

struct DownloadCheck {
  bool passed = false;
  std::string text;  // why not; empty when passed
};

// The manifest's signature under `release_key` (an empty key counts as unsigned), then the file's
// SHA-256 and size against the manifest's. The file is read in pieces and never changed. Never
// throws.
DownloadCheck update_download_check(const DynValue& manifest, const Path& file,
                                    std::string_view release_key);

// The same for an archive held in memory: written as "release.zip" into a fresh scratch folder
// "velmor-verify-..." under `scratch_base`, checked there, and the folder removed whatever the
// outcome. Throws Error when the folder or the file cannot be made.
DownloadCheck release_zip_check(const DynValue& manifest, std::string_view archive,
                                const Path& scratch_base, std::string_view release_key);

// Nothing for a trusted program file, else the refusal that the install gives.
std::optional<std::string> update_signature_verdict(const SignerVerdict& verdict);

}  // namespace velmor::services
