// The user's desktop: its browser, its file dialog and its power saving.
#pragma once

#include <optional>
#include <string>

#include "platform/process.h"

namespace velmor::platform {

// Opens an address, file or folder with its default program. Reports nothing.
void shell_open(const std::string& target);

// Lets the user pick master.mdb; the empty text when they cancel. Throws Error when no dialog can
// be shown.
std::string mdb_file_pick();

// Keeps the machine from falling asleep while it lives, where the system offers a way.
class KeepAwake {
 public:
  KeepAwake();
  ~KeepAwake();

 private:
  std::optional<ChildProcess> inhibitor_;
};

}  // namespace velmor::platform
