// Sealing of secrets at rest, so that only this user on this machine can open them: AES-256-GCM
// under a random key in an owner-only file outside the program folder.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

namespace velmor {

class UserSeal {
 public:
  // The key file is made with the first seal.
  explicit UserSeal(Path key_file = default_key_file());

  static Path default_key_file();

  // `entropy` must be the same for both. They throw Error when the key cannot be had, and `open`
  // also when the bytes were changed or sealed under another key.
  std::string seal(std::string_view plain, std::string_view entropy) const;
  std::string open(std::string_view sealed, std::string_view entropy) const;

 private:
  Path key_file_;
};

}  // namespace velmor
