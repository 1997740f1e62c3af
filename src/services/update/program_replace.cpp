#include "services/update/program_replace.h"

#include <fmt/core.h>

#include "core/error.h"
#include "core/files/files.h"
#include "platform/files.h"

namespace velmor::services {
namespace {

std::string os_text(const OsError& error, const Path& path) {
  return OsError(error.code(), path.string()).errno_text();
}

// The staged copy of the program: "Velmor.exe.new".
Path staged_path_of(const Path& program) {
  Path staged = program;
  return staged.replace_extension("exe.new");
}

void quietly_remove(const Path& path) {
  attempt([&] { return platform::remove_file(path); });
}

void rename_or_throw(const Path& from, const Path& to) {
  try {
    platform::replace_file(from, to);
  } catch (const OsError& error) {
    throw Error("OSError", rename_text(error, from, to));
  }
}

// False when the file system has no exchange of names.
bool exchange_or_throw(const Path& first, const Path& second) {
  try {
    return platform::exchange_files(first, second);
  } catch (const OsError& error) {
    throw Error("OSError", rename_text(error, first, second));
  }
}

// A version file that cannot be written only leaves the kept build's version unknown.
void kept_version_write(const KeptVersionPaths& kept, const std::string& version,
                        const ReplaceHooks& hooks) {
  try {
    write_file_atomic(kept.version_file, version);
  } catch (const Error& error) {
    hooks.error_log(
        fmt::format("Update: the kept build's version was not written ({}).", error.message()));
  }
}

// After the exchange the running build stands under the staged name; it moves on to the kept one,
// or the exchange is undone.
void running_build_keep(const Path& program, const Path& staged, const Path& kept) {
  try {
    rename_or_throw(staged, kept);
  } catch (const Error& error) {
    if (attempt([&] { return platform::exchange_files(staged, program); }).value_or(false)) {
      quietly_remove(staged);
      throw;
    }
    throw Error("OSError",
                fmt::format("{}; the new build is in place and the one it replaced is kept as {}",
                            error.message(), staged.string()));
  }
}

// Without an exchange the running build is copied to the kept name first; then the rename of the
// new build over the program replaces it in one step.
void replace_by_copy(const Path& program, const Path& staged, const KeptVersionPaths& kept,
                     const UpdateContext& context, const ReplaceHooks& hooks) {
  try {
    file_copy_durable(program, kept.kept);
    kept_version_write(kept, context.current_version, hooks);
    rename_or_throw(staged, program);
  } catch (const Error&) {
    quietly_remove(staged);
    throw;
  }
}

}  // namespace

std::string rename_text(const OsError& error, const Path& from, const Path& to) {
  return fmt::format("{} -> '{}'", OsError(error.code(), from.string()).errno_text(), to.string());
}

void file_copy_durable(const Path& from, const Path& to) {
  try {
    if (platform::file_info(to)) platform::remove_file(to);
  } catch (const OsError& error) {
    throw Error("OSError", os_text(error, to));
  }
  try {
    platform::copy_file(from, to);
    platform::make_executable(to);
    platform::File(to, platform::File::Mode::Update).flush_to_disk();
  } catch (const OsError& error) {
    throw Error("OSError", os_text(error, to));
  }
}

void program_replace(const Path& build, const UpdateContext& context, const ReplaceHooks& hooks) {
  const Path& program = context.program_path;
  const KeptVersionPaths kept = kept_version_paths(program);
  const Path staged = staged_path_of(program);
  try {
    file_copy_durable(build, staged);
  } catch (const Error&) {
    quietly_remove(staged);
    throw;
  }
  hooks.progress("Installing ...");
  bool exchanged = false;
  try {
    exchanged = exchange_or_throw(staged, program);
  } catch (const Error&) {
    quietly_remove(staged);
    throw;
  }
  if (exchanged) {
    running_build_keep(program, staged, kept.kept);
    kept_version_write(kept, context.current_version, hooks);
  } else {
    replace_by_copy(program, staged, kept, context, hooks);
  }
  attempt([&] { platform::flush_folder(program.parent_path()); });
}

}  // namespace velmor::services
