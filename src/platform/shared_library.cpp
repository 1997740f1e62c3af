#include "platform/shared_library.h"

#include <dlfcn.h>

namespace velmor::platform {

std::string_view shared_library_suffix() { return ".so"; }

SharedLibrary::SharedLibrary(const Path& file)
    : handle_(::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) {
  if (!handle_) throw Error("OSError", ::dlerror());
}

void* SharedLibrary::symbol(const char* name) const {
  void* address = ::dlsym(handle_, name);
  if (!address) throw Error("OSError", std::string("the library has no entry point ") + name);
  return address;
}

}  // namespace velmor::platform
