// What a release document offers: its signed manifest, the address of the file to download, and
// the failure object in which the update steps answer a refusal.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "core/value/dyn_value.h"
#include "services/update/release_source.h"

namespace velmor::services {

// The release's "assets" as a list, empty when falsy; throws the dynamic-value error of a wrong
// shape.
DynArray assets_of(const DynValue& release);

// The manifest asset ("Velmor.manifest.json" in any letter case, the first one) fetched and read.
// Nothing when it is missing, its address is refused, or it cannot be fetched or read; throws the
// dynamic-value error of a release or asset list of the wrong shape.
std::optional<DynValue> release_manifest_fetch(const DynValue& release,
                                               const ReleaseSource& source);
// The same, with a wrong shape also counting as no manifest.
std::optional<DynValue> release_manifest_try(const DynValue& release, const ReleaseSource& source);

struct AssetChoice {
  std::optional<DynValue> address;  // download this
  std::string refusal;              // or tell the user why not
};

// The asset the manifest signs, or without one the release's source archive. Throws the
// dynamic-value error of a release or manifest of the wrong shape.
AssetChoice update_asset_pick(const DynValue& release, const DynValue* manifest);

// {"success": false, "detail": text}
DynValue update_refusal(std::string_view text);

// The address a download may use: trimmed, unwrapped from "<...>" and "URL:", with a scheme.
// Else the refusal "unknown url type: " and the address quoted.
std::variant<std::string, std::string> url_unwrap_check(const DynValue& value);
inline bool url_accepted(const std::variant<std::string, std::string>& checked) {
  return checked.index() == 0;
}

}  // namespace velmor::services
