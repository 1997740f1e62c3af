#include "core/settings/sealed_copy.h"

#include <fmt/core.h>

#include "core/crypto/crypto.h"
#include "core/files/files.h"
#include "core/files/runtime_root.h"
#include "core/settings/settings_file.h"
#include "core/text/encoding.h"
#include "core/text/text.h"

namespace velmor {
namespace {

constexpr std::string_view kSealedPrefix = "dpapi:";
constexpr size_t kPathDigestDigits = 16;

std::string sealed_copy_expected(const Path& marker) {
  return fmt::format("{}|{}", kSettingsFormat, marker.filename().string());
}

bool is_plain_file(const Path& marker) {
  const auto info = platform::link_info(marker);
  return info && info->kind == platform::FileKind::File;
}

std::string marker_text(const UserSeal& sealer, const Path& marker) {
  const std::string bytes = read_file_bytes(marker);
  const std::string_view stored = py_strip(bytes);
  if (!stored.starts_with(kSealedPrefix)) return std::string(stored);
  return sealer.open(base64_decode_text(stored.substr(kSealedPrefix.size())), kSettingsFormat);
}

}  // namespace

Path sealed_copy_path(const Path& config) {
  const Path real = real_path(config);
  const std::string digest = sha256_hex(platform::path_key(real)).substr(0, kPathDigestDigits);
  return real.parent_path() / kRuntimeFolderName / (".config-sealed-" + digest);
}

bool sealed_copy_check(const UserSeal& sealer, const Path& config) {
  const auto holds = attempt([&] {
    const Path marker = sealed_copy_path(config);
    return is_plain_file(marker) && marker_text(sealer, marker) == sealed_copy_expected(marker);
  });
  return holds.value_or(false);
}

void sealed_copy_record(const UserSeal& sealer, const Path& config) {
  if (sealed_copy_check(sealer, config)) return;
  attempt([&] {
    const Path marker = sealed_copy_path(config);
    const std::string sealed = sealer.seal(sealed_copy_expected(marker), kSettingsFormat);
    write_file_atomic(marker, fmt::format("{}{}", kSealedPrefix, base64_encode(sealed)));
  });
}

void sealed_copy_forget(const Path& config) {
  attempt([&] {
    if (const Path marker = sealed_copy_path(config); is_plain_file(marker)) {
      platform::remove_file(marker);
    }
  });
}

}  // namespace velmor
