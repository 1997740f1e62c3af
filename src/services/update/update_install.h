// Installing a packaged release: the file that the signed manifest names (Velmor.exe, or a zip
// that carries it) is downloaded into a scratch folder and checked against the manifest, its own
// signature and its version, and only then put in place of the running program, which is kept
// beside it as the previous build.
#pragma once

#include <functional>
#include <string>
#include <variant>

#include "core/value/dyn_value.h"
#include "services/update/release_source.h"
#include "services/update/update_context.h"

namespace velmor::services {

struct SignedAsset {
  DynValue manifest;
  DynValue asset;  // the release's entry that the manifest names
  bool is_zip = false;
};

// The asset the manifest signs, or the refusal text.
std::variant<SignedAsset, std::string> signed_asset_choose(const DynValue& release,
                                                           const DynValue* manifest,
                                                           std::string_view release_key);

struct InstallHooks {
  // Nothing when the program file may run, else the refusal.
  std::function<std::optional<std::string>(const Path& program)> exe_check;
  std::function<void(std::string_view)> progress;
  std::function<void(std::string_view)> error_log;
};

// {"success", "detail", "restart_required", "shape"}, or a refusal {"success": false, "detail"}
// with nothing outside `scratch` changed. A failure that is not a refusal throws Error, whose text
// the caller words.
DynValue update_install(const SignedAsset& signed_asset, std::string_view release_key,
                        const UpdateContext& context, const Path& scratch,
                        const ReleaseSource& source, const InstallHooks& hooks);

// A fresh folder "<prefix><eight hex digits>" under `base`.
Path scratch_dir_create(const Path& base, std::string_view prefix);

}  // namespace velmor::services
