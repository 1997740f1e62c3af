#include "services/update/update_rollback.h"

#include <fmt/core.h>

#include "core/files/files.h"
#include "core/value/value.h"
#include "platform/files.h"
#include "services/update/kept_version.h"
#include "services/update/release_assets.h"

namespace velmor::services {
namespace {

constexpr std::string_view kNothingChanged = "Could not switch versions ({}). Nothing was changed.";

// "Velmor.exe.swap": where the running build waits while the two change places.
Path swap_path_of(const Path& program) {
  Path swap = program;
  return swap.replace_extension("exe.swap");
}

std::string rename_error(const OsError& error, const Path& from, const Path& to) {
  return fmt::format("{} -> '{}'", OsError(error.code(), from.string()).errno_text(), to.string());
}

std::optional<OsError> rename_failure(const Path& from, const Path& to) {
  try {
    platform::replace_file(from, to);
    return std::nullopt;
  } catch (const OsError& error) {
    return error;
  }
}

// The switch has happened once the previous build stands as the program; what follows only lets a
// second press go forward again, so a failure of it is logged rather than undoing the switch.
DynValue switched(const UpdateContext& context, const KeptVersionPaths& kept, const Path& swap,
                  const DynValue& status, const RollbackHooks& hooks) {
  if (auto failure = rename_failure(swap, kept.kept)) {
    hooks.info_log(fmt::format("Roll back: the build it replaced stays as {} ({}).", swap.string(),
                               rename_error(*failure, swap, kept.kept)));
  }
  try {
    write_file_atomic(kept.version_file, context.current_version);
  } catch (const Error& error) {
    hooks.info_log(
        fmt::format("Roll back: the kept build's version was not written ({}).", error.message()));
  }
  const std::string version = py_str_or(status["version"], "the previous version");
  hooks.info_log(fmt::format("Rolled back from {} to {}.", context.current_version, version));
  return DynObject{{"success", true},
                   {"rolled_back_to", version},
                   {"restart_required", true},
                   {"detail", fmt::format("Switched to {}. Restart Velmor to run it - your "
                                          "settings, presets and sign-in are untouched.",
                                          version)}};
}

DynValue swap_builds(const UpdateContext& context, const DynValue& status,
                     const RollbackHooks& hooks) {
  const Path& program = context.program_path;
  const KeptVersionPaths kept = kept_version_paths(program);
  if (auto refusal = hooks.signature_check(kept.kept)) {
    hooks.info_log(fmt::format(
        "Roll back refused: the kept previous version failed the signature check ({}).", *refusal));
    return update_refusal(
        "The kept previous version did not pass the signature check, so it was not used. Nothing "
        "was changed.");
  }
  const Path swap = swap_path_of(program);
  try {
    if (platform::file_info(swap)) platform::remove_file(swap);
  } catch (const OsError& error) {
    return update_refusal(fmt::format(fmt::runtime(kNothingChanged),
                                      OsError(error.code(), swap.string()).errno_text()));
  }
  const auto nothing_changed = [&](const std::string& why) {
    const std::string text = fmt::format(fmt::runtime(kNothingChanged), why);
    hooks.info_log("Roll back failed: " + text);
    return update_refusal(text);
  };
  if (auto failure = rename_failure(program, swap)) {
    return nothing_changed(rename_error(*failure, program, swap));
  }
  if (auto failure = rename_failure(kept.kept, program)) {
    const std::string first = rename_error(*failure, kept.kept, program);
    auto back = rename_failure(swap, program);
    if (!back) return nothing_changed(first);
    const std::string second = rename_error(*back, swap, program);
    hooks.info_log(fmt::format(
        "Roll back failed and the running build could not be put back ({}); it is kept as {}.",
        second, swap.string()));
    return update_refusal(fmt::format(
        "Could not switch versions ({0}), and the running build could not be put back: it is "
        "kept as {1}. Rename {1} to {2} before you start Velmor again.",
        second, swap.filename().string(), program.filename().string()));
  }
  return switched(context, kept, swap, status, hooks);
}

}  // namespace

DynValue update_rollback_run(const UpdateContext& context, const DynValue& settings,
                             const RollbackHooks& hooks) {
  const DynValue status = previous_version_status(context);
  if (!status["available"].truthy()) {
    return update_refusal(py_str_or(status["reason"], "No previous version is kept."));
  }
  DynValue reply = swap_builds(context, status, hooks);
  return update_restart(std::move(reply), RestartMode::Now, settings, hooks.restart);
}

}  // namespace velmor::services
