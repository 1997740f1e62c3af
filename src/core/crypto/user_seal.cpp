/*
 * Seals secrets with AES-256-GCM under a key kept in a file, which the first seal creates. A
 * sealed secret is the nonce, the cipher text and the tag in a row, so 5 bytes of plain text
 * become 12 + 5 + 16 = 33. Losing the key file makes earlier secrets unreadable.
 */
#include "core/crypto/user_seal.h"

#include "core/crypto/crypto.h"
#include "core/files/files.h"
#include "core/scope_exit.h"
#include "platform/system.h"

namespace velmor {
namespace {

constexpr size_t kKeySize = 32;
constexpr size_t kNonceSize = 12;

// Linking never replaces: when two threads or programs make a key at once, both end up with the
// first, and nothing already sealed is lost.
void create_key(const Path& key_file) {
  platform::create_folders(key_file.parent_path());
  const Path draft = key_file.string() + "." + uuid4_hex() + ".tmp";
  // Runs on success too: the linked key file keeps the content when the draft's name goes.
  const ScopeExit remove_draft([&] { attempt([&] { return platform::remove_file(draft); }); });
  platform::File file(draft, platform::File::Mode::ReplaceOwnerOnly);
  file.write_all(random_bytes(kKeySize));
  // The key must be on disk before its final name appears, or a crash could leave an empty key
  // file.
  file.flush_to_disk();
  platform::link_file(draft, key_file);
  platform::flush_folder(key_file.parent_path());
}

std::string read_key(const Path& key_file) {
  std::string key = read_file_bytes(key_file);
  if (key.size() != kKeySize) throw Error("OSError", "the sealing key is damaged");
  return key;
}

}  // namespace

UserSeal::UserSeal(Path key_file) : key_file_(std::move(key_file)) {}

Path UserSeal::default_key_file() {
  return platform::user_data_folder() / "velmor-keys" / "seal.key";
}

std::string UserSeal::seal(std::string_view plain, std::string_view entropy) const {
  if (!platform::file_info(key_file_)) create_key(key_file_);
  const std::string nonce = random_bytes(kNonceSize);
  // The key is read back from the file, so a caller whose own draft lost the race seals with the
  // key that won.
  return nonce + aes256_gcm_encrypt(read_key(key_file_), nonce, plain, entropy);
}

std::string UserSeal::open(std::string_view sealed, std::string_view entropy) const {
  if (sealed.size() >= kNonceSize) {
    auto plain = aes256_gcm_decrypt(read_key(key_file_), sealed.substr(0, kNonceSize),
                                    sealed.substr(kNonceSize), entropy);
    if (plain) return std::move(*plain);
  }
  throw Error("OSError", "the secret is damaged or was sealed for another user");
}

}  // namespace velmor
