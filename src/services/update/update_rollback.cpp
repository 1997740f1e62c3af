#include "services/update/update_rollback.h"

#include <fmt/core.h>

#include "core/files/files.h"
#include "core/value/value.h"
#include "platform/files.h"
#include "services/update/kept_version.h"
#include "services/update/program_replace.h"
#include "services/update/release_assets.h"

namespace velmor::services {
namespace {

constexpr std::string_view kNothingChanged = "Could not switch versions ({}). Nothing was changed.";

// "Velmor.exe.swap": where a copy of the running build waits while the two change places on a
// file system that cannot exchange two names.
Path swap_path_of(const Path& program) {
  Path swap = program;
  return swap.replace_extension("exe.swap");
}

// Nothing when the rename went through, else its text naming both paths.
std::optional<std::string> rename_failure(const Path& from, const Path& to) {
  try {
    platform::replace_file(from, to);
    return std::nullopt;
  } catch (const OsError& error) {
    return rename_text(error, from, to);
  }
}

struct Switch {
  bool done = false;
  std::string why;  // why not, when not done
};

// The builds change places in one step where the file system can; else the running build is
// copied aside, the kept one renamed over the program (which replaces it in one step) and the copy
// renamed to the kept name. Either way the program's name holds a whole build at every instant.
Switch builds_switch(const Path& program, const KeptVersionPaths& kept,
                     const RollbackHooks& hooks) {
  try {
    if (platform::exchange_files(program, kept.kept)) return {.done = true};
  } catch (const OsError& error) {
    return {.why = rename_text(error, program, kept.kept)};
  }
  const Path swap = swap_path_of(program);
  try {
    file_copy_durable(program, swap);
  } catch (const Error& error) {
    attempt([&] { return platform::remove_file(swap); });
    return {.why = error.message()};
  }
  if (auto failure = rename_failure(kept.kept, program)) {
    attempt([&] { return platform::remove_file(swap); });
    return {.why = *failure};
  }
  if (auto failure = rename_failure(swap, kept.kept)) {
    hooks.info_log(
        fmt::format("Roll back: the build it replaced stays as {} ({}).", swap.string(), *failure));
  }
  return {.done = true};
}

// The switch has happened once the previous build stands as the program; the version record only
// names the build kept now, so a failure of it is logged rather than undoing the switch.
DynValue switched(const UpdateContext& context, const KeptVersionPaths& kept,
                  const DynValue& status, const RollbackHooks& hooks) {
  attempt([&] { platform::flush_folder(context.program_path.parent_path()); });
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
  const Switch outcome = builds_switch(program, kept, hooks);
  if (!outcome.done) {
    const std::string text = fmt::format(fmt::runtime(kNothingChanged), outcome.why);
    hooks.info_log("Roll back failed: " + text);
    return update_refusal(text);
  }
  return switched(context, kept, status, hooks);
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
