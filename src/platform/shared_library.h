// Libraries that are loaded while the program runs.
#pragma once

#include <string_view>

#include "platform/files.h"

namespace velmor::platform {

// How the file name of a library ends on this system.
std::string_view shared_library_suffix();

// A loaded library. It stays in memory until the program ends, so its functions never dangle.
class SharedLibrary {
 public:
  // Throws Error when the file cannot be loaded.
  explicit SharedLibrary(const Path& file);

  // The address of an entry point. Throws Error when the library lacks it.
  void* symbol(const char* name) const;

 private:
  void* handle_;
};

}  // namespace velmor::platform
