#include "services/update/update_install_run.h"

#include <fmt/core.h>

#include <limits>

#include "core/archive/zip_extract.h"
#include "core/text/text.h"
#include "core/value/value.h"
#include "platform/files.h"
#include "services/update/download_check.h"
#include "services/update/folder_update.h"
#include "services/update/release_assets.h"
#include "services/update/version_key.h"

namespace velmor::services {
namespace {

constexpr std::string_view kOnefilePrefix = "velmor-onefile-";
constexpr std::string_view kFolderPrefix = "velmor-update-";

// Answered, and logged, since a disk or a feed that fails is not the user's doing.
DynValue failed_logged(std::string text, const InstallRunHooks& hooks) {
  hooks.install.error_log(text);
  return update_refusal(std::move(text));
}

DynValue failed(const Error& error, const InstallRunHooks& hooks) {
  return failed_logged(fmt::format("Update failed: {}", error.message()), hooks);
}

bool carries_program(const DynValue& release) {
  for (const DynValue& asset : assets_of(release)) {
    if (to_lower(py_strip(py_str_or_empty(py_dict_get(asset, "name")))) == "velmor.exe") {
      return true;
    }
  }
  return false;
}

DynValue onefile_install(const InstallRunFacts& facts, const DynValue& release,
                         const ReleaseSource& source, const InstallRunHooks& hooks) {
  if (!facts.context.packaged) {
    return update_refusal(
        "A source checkout cannot install a packaged release. Run the exe, or update with git.");
  }
  if (!path_is_exe(facts.context.program_path)) {
    return update_refusal("Could not work out which file to replace.");
  }
  const std::optional<DynValue> manifest = release_manifest_try(release, source);
  auto chosen = signed_asset_choose(release, manifest ? &*manifest : nullptr, facts.release_key);
  if (const auto* refusal = std::get_if<std::string>(&chosen)) {
    hooks.install.error_log("Update refused: " + *refusal);
    return update_refusal(*refusal);
  }
  Path scratch;
  try {
    scratch = scratch_dir_create(facts.context.scratch_base, kOnefilePrefix);
  } catch (const Error& error) {
    return failed(error, hooks);
  }
  DynValue result;
  try {
    result = update_install(std::get<SignedAsset>(chosen), facts.release_key, facts.context,
                            scratch, source, hooks.install);
  } catch (const Error& error) {
    result = failed_logged(fmt::format("The update could not be installed ({}).", error.message()),
                           hooks);
  }
  attempt([&] {
    platform::remove_tree(scratch);
    return true;
  });
  return result;
}

// A release of the program's files: checked against its signed manifest, unpacked, and written
// over the program folder once that is backed up. The scratch folder stays after a failure, for a
// look at what was unpacked.
DynValue folder_install(const InstallRunFacts& facts, const DynValue& release, std::string_view tag,
                        const ReleaseSource& source, const InstallRunHooks& hooks) {
  const std::optional<DynValue> manifest = release_manifest_fetch(release, source);
  const AssetChoice choice = update_asset_pick(release, manifest ? &*manifest : nullptr);
  if (!choice.address) return update_refusal(choice.refusal);
  const auto url = url_unwrap_check(*choice.address);
  if (!url_accepted(url)) return failed(Error("URLError", std::get<1>(url)), hooks);
  const std::string archive =
      source.release_bytes_fetch(std::get<0>(url), std::numeric_limits<u64>::max());
  const DownloadCheck check =
      release_zip_check(manifest && manifest->truthy() ? *manifest : DynValue(DynObject{}), archive,
                        facts.context.scratch_base, facts.release_key);
  if (!check.passed) {
    hooks.install.error_log("Update refused: " + check.text);
    return update_refusal(check.text);
  }
  const Path scratch = scratch_dir_create(facts.context.scratch_base, kFolderPrefix);
  zip_extract(archive, scratch);
  const std::optional<Path> root = extracted_root_find(scratch);
  if (!root) return update_refusal("Downloaded archive was empty.");
  const Path backup = facts.backups / fmt::format("pre-update_{}", facts.stamp);
  try {
    platform::create_folders(backup);
  } catch (const OsError& error) {
    throw Error(error.kind(), OsError(error.code(), backup.string()).errno_text());
  }
  program_backup(facts.program_folder, backup, hooks.log_line);
  const u64 written = release_files_copy(*root, facts.program_folder);
  attempt([&] { platform::remove_tree(scratch); });
  return DynObject{{"success", true},
                   {"message", fmt::format("Updated to {} ({} files). Backup at {}. Restart the "
                                           "bot to finish.",
                                           tag, written, backup.string())},
                   {"restart_required", true}};
}

DynValue install_steps(const InstallRunFacts& facts, const InstallRunHooks& hooks) {
  const std::unique_ptr<ReleaseSource> source = hooks.source_make();
  try {
    const DynValue release = source->release_feed_fetch();
    const DynValue& tag = py_dict_get(release, "tag_name");
    const std::string tag_text = tag.truthy() ? py_str(tag) : "latest";
    const bool has_digit = tag_text.find_first_of("0123456789") != std::string::npos;
    if (has_digit && version_key_compare(version_key(tag_version(tag_text)),
                                         version_key(facts.context.current_version)) < 0) {
      const std::string refusal =
          "The release on offer is older than this Velmor. Nothing was changed.";
      hooks.install.error_log("Update refused: " + refusal);
      return update_refusal(refusal);
    }
    if (!carries_program(release)) return folder_install(facts, release, tag_text, *source, hooks);
    return onefile_install(facts, release, *source, hooks);
  } catch (const Error& error) {
    return failed(error, hooks);
  }
}

}  // namespace

DynValue update_install_run(const InstallRunFacts& facts, RestartMode mode,
                            const InstallRunHooks& hooks) {
  return update_restart(install_steps(facts, hooks), mode, facts.settings, hooks.restart);
}

DynValue update_restart(DynValue result, RestartMode mode, const DynValue& settings,
                        const RestartHandOver& restart) {
  if (!result.is_object() || !result["success"].truthy() || mode == RestartMode::Never) {
    return result;
  }
  if (mode == RestartMode::BySetting &&
      !(settings.is_object() && settings["update_auto_restart"].truthy())) {
    return result;
  }
  auto handed = restart();
  const DynValue reply =
      std::holds_alternative<DynValue>(handed)
          ? std::get<DynValue>(handed)
          : DynValue(DynObject{
                {"success", false},
                {"detail", fmt::format("Could not restart ({}).", std::get<std::string>(handed))}});
  if (reply["success"].truthy()) {
    result.set("restarting", true);
    result.set("restart_required", false);
    result.set(
        "detail",
        "Update installed. Velmor is restarting on its own - this page reconnects once it is "
        "back.");
  } else {
    result.set("restarting", false);
    result.set("restart_required", true);
    result.set("restart_detail",
               reply["detail"].truthy() ? reply["detail"] : DynValue("The restart was refused."));
  }
  return result;
}

bool reply_needs_restart(const DynValue& reply) {
  if (!reply.is_object() || !reply["success"].truthy()) return false;
  if (reply["restart_required"].truthy()) return true;
  return reply["restarting"].truthy();
}

}  // namespace velmor::services
