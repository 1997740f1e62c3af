#include "game/wire/envelope.h"

#include "core/crypto/crypto.h"
#include "core/text/encoding.h"
#include "core/value/value.h"
#include "game/wire/message_pack.h"

namespace velmor::game {
namespace {

constexpr size_t kMagicBytes = 4;
constexpr size_t kDigestBytes = 16;
constexpr size_t kUdidBytes = 16;
constexpr size_t kKeyBytes = 32;

std::string padded(std::string bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

std::string udid_bytes(std::string_view udid) {
  auto bytes = hex_decode(replace_all(udid, "-", ""));
  if (!bytes || bytes->size() != kUdidBytes) throw value_error("the udid is not a UUID");
  return std::move(*bytes);
}

std::string udid_text(std::string_view bytes) {
  std::string text = hex_encode(bytes);
  for (const size_t dash : {8, 13, 18, 23}) text.insert(dash, 1, '-');
  return text;
}

// The cipher text followed by its key.
std::string encipher(std::string_view iv, const DynValue& value) {
  const std::string key = random_bytes(kKeyBytes);
  return aes256_cbc_encrypt(key, iv, message_pack_encode(value)) + key;
}

DynValue decipher(std::string_view iv, std::string_view sealed) {
  if (sealed.size() <= kKeyBytes) throw value_error("the message is cut short");
  const size_t key_at = sealed.size() - kKeyBytes;
  const auto plain = aes256_cbc_decrypt(sealed.substr(key_at), iv, sealed.substr(0, key_at));
  if (!plain) throw value_error("the message does not decrypt");
  DynValue value = message_pack_decode(*plain);
  if (!value.is_object()) throw value_error("the message is not a map");
  return value;
}

std::string_view take(std::string_view& bytes, size_t count) {
  if (bytes.size() < count) throw value_error("the message is cut short");
  const auto taken = bytes.substr(0, count);
  bytes.remove_prefix(count);
  return taken;
}

std::string md5_with_suffix(const ServiceConfig& service, std::string_view bytes) {
  return md5(std::string(bytes) + service.salt);
}

}  // namespace

std::string request_seal(const ServiceConfig& service, const WireRequest& request) {
  const auto auth_key = hex_decode(request.auth_key);
  if (!auth_key) throw value_error("the auth key is not hexadecimal");
  const std::string udid = udid_bytes(request.udid);
  return padded(service.magic, kMagicBytes) + padded(request.session_digest, kDigestBytes) +
         padded(*auth_key, kAuthKeyBytes) + udid + encipher(udid, request.arguments);
}

WireRequest request_open(const ServiceConfig& service, std::string_view body) {
  if (take(body, kMagicBytes) != padded(service.magic, kMagicBytes)) {
    throw value_error("the request is for another service");
  }
  const auto digest = take(body, kDigestBytes);
  const auto auth_key = take(body, kAuthKeyBytes);
  const auto udid = take(body, kUdidBytes);
  const bool has_key = auth_key.find_first_not_of('\0') != std::string_view::npos;
  return {.session_digest = std::string(digest),
          .auth_key = has_key ? hex_encode(auth_key) : "",
          .udid = udid_text(udid),
          .arguments = decipher(udid, body)};
}

std::string reply_seal(std::string_view udid, const DynValue& reply) {
  return base64_encode(encipher(udid_bytes(udid), reply));
}

DynValue reply_open(std::string_view udid, std::string_view body) {
  return decipher(udid_bytes(udid), base64_decode_lenient(body));
}

std::string opening_digest(const ServiceConfig& service, i64 viewer_id, std::string_view udid) {
  return md5_with_suffix(service, fmt::format("{}{}", viewer_id, udid));
}

std::string sid_digest(const ServiceConfig& service, std::string_view sid) {
  return md5_with_suffix(service, sid);
}

std::string data_link_digest(const ServiceConfig& service, std::string_view password) {
  return hex_encode(md5_with_suffix(service, password));
}

}  // namespace velmor::game
