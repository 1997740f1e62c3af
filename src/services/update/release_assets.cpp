/*
 * Reads a release document to find its manifest and to choose the file to download. Manifest
 * assets are matched by name without regard to case, and their address passes url_unwrap_check
 * before anything is fetched. update_asset_pick then takes the manifest, if there is one, and
 * answers with an address or a refusal text. It only chooses: the manifest's signature is checked
 * by manifest_entry_verify, not here.
 */
#include "services/update/release_assets.h"

#include <limits>

#include "core/json/json.h"
#include "core/text/text.h"
#include "core/text/unicode.h"
#include "core/value/detail_value.h"
#include "core/value/value.h"
#include "services/update/release_manifest.h"

namespace velmor::services {
namespace {

// The brackets come off before the prefix, so "<URL: x:y >" becomes "x:y", while brackets inside a
// "URL:" prefix stay.
std::string unwrapped(std::string_view text) {
  text = py_strip(text);
  if (text.starts_with('<') && text.ends_with('>') && text.size() >= 2) {
    text = py_strip(text.substr(1, text.size() - 2));
  }
  if (text.starts_with("URL:")) text = py_strip(text.substr(4));
  return std::string(text);
}

std::optional<DynValue> manifest_read(const std::string& bytes) {
  if (!is_valid_utf8(bytes)) return std::nullopt;
  try {
    return py_json_load(py_json_loads(bytes));
  } catch (const Error&) {
    return std::nullopt;
  }
}

}  // namespace

DynArray assets_of(const DynValue& release) {
  const DynValue& assets = py_dict_get(release, "assets");
  return assets.truthy() ? py_list(assets) : DynArray();
}

// Both alternatives are strings, so only the index tells them apart: 0 is the address, 1 the
// refusal.
std::variant<std::string, std::string> url_unwrap_check(const DynValue& value) {
  std::string url = unwrapped(py_str(value));
  const size_t colon = url.find(':');
  // A scheme needs at least one character before the first colon and no slash among them: "a:b"
  // passes, ":b" and "a/b:c" do not. Which scheme it is does not matter here.
  if (colon == url.npos || colon == 0 || url.substr(0, colon).find('/') != url.npos) {
    return std::variant<std::string, std::string>(std::in_place_index<1>,
                                                  "unknown url type: " + py_repr(url));
  }
  return std::variant<std::string, std::string>(std::in_place_index<0>, std::move(url));
}

std::optional<DynValue> release_manifest_fetch(const DynValue& release,
                                               const ReleaseSource& source) {
  const DynValue* manifest_asset = nullptr;
  // `manifest_asset` points into this list, so the list has to outlive the fetch below.
  const DynArray assets = assets_of(release);
  for (const DynValue& asset : assets) {
    if (to_lower(py_str_or_empty(py_dict_get(asset, "name"))) == to_lower(kManifestAssetName)) {
      manifest_asset = &asset;
      break;
    }
  }
  if (!manifest_asset) return std::nullopt;
  const auto checked = url_unwrap_check((*manifest_asset)["browser_download_url"]);
  if (!url_accepted(checked)) return std::nullopt;
  // Only failures of fetching and reading are swallowed here; shape errors from the steps above
  // leave the function, and release_manifest_try turns those into no manifest.
  try {
    return manifest_read(
        source.release_bytes_fetch(std::get<0>(checked), std::numeric_limits<u64>::max()));
  } catch (const Error&) {
    return std::nullopt;
  }
}

std::optional<DynValue> release_manifest_try(const DynValue& release, const ReleaseSource& source) {
  try {
    return release_manifest_fetch(release, source);
  } catch (const Error&) {
    return std::nullopt;
  }
}

AssetChoice update_asset_pick(const DynValue& release, const DynValue* manifest) {
  const DynValue empty = DynObject{};
  const DynValue& signed_by = manifest && manifest->truthy() ? *manifest : empty;
  const std::string signed_name(py_strip(py_str_or_empty(py_dict_get(signed_by, "asset"))));
  // A manifest without an asset name, or with a blank one, takes the same way as no manifest: the
  // source archive.
  if (signed_name.empty()) {
    const DynValue& archive = py_dict_get(release, "zipball_url");
    if (archive.truthy()) return {.address = archive};
    return {.refusal = "Release has no downloadable archive."};
  }
  const std::string wanted = to_lower(signed_name);
  for (const DynValue& asset : assets_of(release)) {
    if (to_lower(py_str_or_empty(py_dict_get(asset, "name"))) != wanted) continue;
    const DynValue& url = py_dict_get(asset, "browser_download_url");
    // A match without an address is passed over, so a later asset of the same name can still
    // serve.
    if (url.truthy()) return {.address = url};
  }
  return {.refusal = "This release is signed for " + signed_name +
                     ", but that file is not attached to it. Download Velmor from the official "
                     "release page."};
}

DynValue update_refusal(std::string_view text) {
  return DynObject{{"success", false}, {"detail", std::string(text)}};
}

}  // namespace velmor::services
