// Secrets as they are stored: "dpapi:" and the Base64 of the bytes sealed for this user, or the
// empty text for none. The older "enc:" form and plain values are still read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/crypto/user_seal.h"

namespace velmor::game {

class SecretSealer {
 public:
  explicit SecretSealer(UserSeal seal = UserSeal(), std::string entropy = {})
      : seal_(std::move(seal)), entropy_(std::move(entropy)) {}

  // The sealer of device records and of imported passwords, which adds a fixed entropy: the
  // built-in one, or that of VELMOR_DEVICE_ENTROPY.
  SecretSealer with_device_entropy() const;

  // The stored form of a plain text. Throws Error when it cannot be sealed.
  std::string seal(std::string_view plain) const;
  // Likewise for a text in any stored form. A sealed value that does not open stays as it is.
  std::string stored_secret_seal(std::string_view stored) const;

  // Empty when the value cannot be opened.
  std::string stored_secret_open(std::string_view stored) const;
  // Nothing unless the value is a sealed one that opens.
  std::optional<std::string> dpapi_value_open(std::string_view stored) const;
  // Likewise for the sealed bytes themselves, which may open to anything.
  std::optional<std::string> bytes_open(std::string_view sealed) const;

 private:
  UserSeal seal_;
  std::string entropy_;
};

bool is_sealed_secret(std::string_view stored);
// Reads the two older forms.
std::string stored_secret_plain(std::string_view stored);

}  // namespace velmor::game
