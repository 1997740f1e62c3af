/*
 * Decides whether a newer release may be offered by running a fixed series of checks over its
 * attachments and its manifest, and answers with the first one that fails. The asset name, size
 * and version are taken from the manifest only after its signature has verified. The release file
 * is not downloaded here; only its published size is compared with the signed one.
 */
#include "services/update/release_verification.h"

#include <map>

#include "core/text/text.h"
#include "core/value/value.h"
#include "services/update/release_assets.h"
#include "services/update/release_manifest.h"
#include "services/update/version_key.h"

namespace velmor::services {
namespace {

constexpr std::string_view kProgramAsset = "velmor.exe";
constexpr std::string_view kSignedDetail = "Signed by Velmor's release key.";

std::string str_or_empty(const DynValue& value) { return value.truthy() ? py_str(value) : ""; }

// Trimmed and lower-cased, so that " Velmor.EXE " finds "velmor.exe". Names must pass through here
// both when they are stored and when they are looked up.
std::string asset_key(const DynValue& name) { return to_lower(py_strip(str_or_empty(name))); }

// int() of a size, 0 when it is missing or falsy; nothing when it is not a number.
std::optional<i64> size_of(const DynValue& size) {
  return size.truthy() ? try_int(size) : std::optional<i64>(0);
}

DynValue refused(std::string_view detail) {
  return DynObject{
      {"verified", false}, {"verification", ""}, {"verify_detail", std::string(detail)}};
}

}  // namespace

DynValue update_release_verify(const DynValue& release, const ReleaseSource& source,
                               const ReleaseCheckContext& context) {
  const DynValue& listed = py_dict_get(release, "assets");
  std::map<std::string, DynValue, std::less<>> assets;
  // Names that differ only in case or outer blanks share one key, and the later asset replaces the
  // earlier.
  for (const DynValue& asset : listed.truthy() ? py_list(listed) : DynArray()) {
    assets.insert_or_assign(asset_key(py_dict_get(asset, "name")), asset);
  }
  const bool carries_program = assets.contains(kProgramAsset);
  // Comes before the manifest checks, so a source checkout is pointed to git whether or not the
  // release is signed.
  if (carries_program && !context.packaged) {
    return refused("This release is a packaged Velmor.exe; a source checkout updates with git.");
  }
  if (!assets.contains(to_lower(kManifestAssetName))) {
    return refused(
        "This release is not signed (no Velmor.manifest.json), so Velmor will not install it. "
        "Download it from the release page if you trust it.");
  }
  const auto manifest = release_manifest_try(release, source);
  if (!manifest) {
    return refused(
        "The release's signature file could not be read, so the update was not verified.");
  }
  const std::string_view key = py_strip(context.release_key);
  // An empty key refuses at once, so a build without a key accepts no release.
  if (key.empty() || !manifest_entry_verify(*manifest, key)) {
    return refused(
        "This release is NOT signed by Velmor's release key. It will not be installed. Download "
        "Velmor only from the official release page.");
  }
  const std::string signed_asset = asset_key((*manifest)["asset"]);
  const auto asset = assets.find(signed_asset);
  if (asset == assets.end()) {
    return refused("This release is signed for " + py_str((*manifest)["asset"]) +
                   ", but that file is not attached to it.");
  }
  // With velmor.exe attached, the signed name must be that file or end in ".zip";
  // signed_asset_choose asks the same of every release at install.
  if (carries_program && signed_asset != kProgramAsset && !signed_asset.ends_with(".zip")) {
    return refused(
        "This release's signed manifest names neither Velmor.exe nor a zip that carries it, so "
        "Velmor will not install it.");
  }
  // A published size that is missing, zero or not a number leaves nothing to compare, and
  // update_install checks the downloaded file itself. A missing signed size counts as 0, so
  // against a published 1000 it is refused.
  const auto published = size_of(asset->second["size"]);
  if (published && *published != 0) {
    const auto signed_size = size_of((*manifest)["size"]);
    if (signed_size && *signed_size != *published) {
      return refused(
          "The published file is not the size Velmor signed for, so it will not be installed.");
    }
  }
  // The signed version decides, not the feed's tag: a tag of 2.0 over a manifest signed for 1.0 is
  // refused by build 1.0, because an equal version is refused too.
  if (version_key_compare(version_key_of_value(manifest->find("version")),
                          version_key(context.current_version)) <= 0) {
    return refused("The signed manifest is not newer than this build - nothing to install.");
  }
  return DynObject{{"verified", true},
                   {"verification", "manifest"},
                   {"verify_detail", std::string(kSignedDetail)},
                   {"signed_version", str_or_empty((*manifest)["version"])}};
}

}  // namespace velmor::services
