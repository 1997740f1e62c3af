// What the update knows of the running program, and the names of the files it keeps beside it.
#pragma once

#include <string>

#include "platform/files.h"

namespace velmor::services {

struct UpdateContext {
  std::string current_version;
  Path program_path;
  bool packaged = false;  // the packaged program rather than a source checkout
  Path scratch_base;      // where scratch folders are made
};

// The replaced build kept beside the program ("Velmor.exe.old") and its version text
// ("Velmor.exe.old.version").
struct KeptVersionPaths {
  Path kept;
  Path version_file;
};

KeptVersionPaths kept_version_paths(const Path& program);
// Whether the program file is named as the packaged one is: the extension "exe", in any case.
bool path_is_exe(const Path& program);

}  // namespace velmor::services
