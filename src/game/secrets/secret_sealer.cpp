#include "game/secrets/secret_sealer.h"

#include <ranges>

#include "core/error.h"
#include "core/text/encoding.h"
#include "core/text/unicode.h"
#include "platform/system.h"

namespace velmor::game {
namespace {

constexpr std::string_view kSealedPrefix = "dpapi:";
constexpr std::string_view kReversedPrefix = "enc:";
constexpr const char* kDeviceEntropy = "quill-harbors/vault/k7x2";

std::string text_reverse_chars(std::string_view text) {
  const std::u32string characters = utf8_decode(text);
  std::string reversed;
  for (const char32_t character : std::views::reverse(characters)) utf8_append(character, reversed);
  return reversed;
}

}  // namespace

SecretSealer SecretSealer::with_device_entropy() const {
  return SecretSealer(seal_,
                      platform::env_lookup("VELMOR_DEVICE_ENTROPY").value_or(kDeviceEntropy));
}

std::string SecretSealer::seal(std::string_view plain) const {
  if (plain.empty()) return {};
  return std::string(kSealedPrefix) + base64_encode(seal_.seal(plain, entropy_));
}

std::string SecretSealer::stored_secret_seal(std::string_view stored) const {
  if (!is_sealed_secret(stored)) return seal(stored_secret_plain(stored));
  const auto plain = dpapi_value_open(stored);
  return plain ? seal(*plain) : std::string(stored);
}

std::string SecretSealer::stored_secret_open(std::string_view stored) const {
  if (!is_sealed_secret(stored)) return stored_secret_plain(stored);
  return dpapi_value_open(stored).value_or("");
}

std::optional<std::string> SecretSealer::bytes_open(std::string_view sealed) const {
  return attempt([&] { return seal_.open(sealed, entropy_); });
}

std::optional<std::string> SecretSealer::dpapi_value_open(std::string_view stored) const {
  if (!is_sealed_secret(stored)) return std::nullopt;
  const auto sealed =
      attempt([&] { return base64_decode_text(stored.substr(kSealedPrefix.size())); });
  const auto plain = sealed ? bytes_open(*sealed) : std::nullopt;
  return plain && is_valid_utf8(*plain) ? plain : std::nullopt;
}

bool is_sealed_secret(std::string_view stored) { return stored.starts_with(kSealedPrefix); }

std::string stored_secret_plain(std::string_view stored) {
  if (stored.starts_with(kReversedPrefix)) {
    const auto bytes =
        attempt([&] { return base64_decode_text(stored.substr(kReversedPrefix.size())); });
    if (bytes && is_valid_utf8(*bytes)) return text_reverse_chars(*bytes);
  }
  return std::string(stored);
}

}  // namespace velmor::game
