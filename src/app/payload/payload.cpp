// The blob is one line of Base64, which holds the deflated table, and then the sealed archive.
#include "app/payload/payload.h"

#include "core/archive/compression.h"
#include "core/crypto/crypto.h"
#include "core/json/json.h"
#include "core/ranges.h"
#include "core/text/encoding.h"
#include "core/value/value.h"

namespace velmor::app {
namespace {

constexpr std::string_view kWholePayload = "its payload";
constexpr size_t kIdLength = 16;
constexpr size_t kNonceSize = 12;

// The seal tells damage; it keeps no secret, since the program must be able to open it. Deriving
// its parts from the id makes the build reproducible.
PayloadDescriptor descriptor_for(const DynValue& table) {
  PayloadDescriptor payload{.id = sha256_hex(json_dumps(table)).substr(0, kIdLength)};
  for (const DynValue& row : table.items()) {
    payload.files.push_back({row[0].text(), row[1].text(), row[2].as_uint().value_or(0)});
  }
  for (size_t i = 0; i < payload.key_masks.size(); ++i) {
    payload.key_masks[i] = sha256(fmt::format("mask {} of {}", i, payload.id));
  }
  payload.nonce = sha256("nonce of " + payload.id).substr(0, kNonceSize);
  return payload;
}

std::string archive_key(const PayloadDescriptor& payload) {
  std::string key = sha256(payload.id);
  for (const std::string& mask : payload.key_masks) {
    for (size_t i = 0; i < key.size(); ++i) key[i] ^= mask[i];
  }
  return key;
}

}  // namespace

bool PayloadFile::matches(std::string_view content) const {
  return content.size() == size && sha256_hex(content) == sha256;
}

std::string payload_pack(const ZipEntries& files) {
  DynValue table = DynArray();
  for (const auto& [name, content] : files) {
    table.push(DynArray{name, sha256_hex(content), content.size()});
  }
  const PayloadDescriptor payload = descriptor_for(table);
  return base64_encode(zlib_deflate(json_dumps(table))) + "\n" +
         chacha20_poly1305_encrypt(archive_key(payload), payload.nonce, zip_write(files));
}

PayloadDescriptor payload_table_unveil(std::string_view blob) {
  const size_t line_end = blob.find('\n');
  const auto table = attempt([&] {
    return json_loads_value(
        zlib_inflate(base64_decode_lenient(blob.substr(0, line_end))).value_or(""));
  });
  if (!table || line_end == blob.npos) throw payload_damaged(kWholePayload);
  PayloadDescriptor payload = descriptor_for(*table);
  payload.archive = blob.substr(line_end + 1);
  return payload;
}

ZipEntries payload_open(const PayloadDescriptor& payload) {
  const auto archive =
      chacha20_poly1305_decrypt(archive_key(payload), payload.nonce, payload.archive);
  auto entries = archive ? zip_read(*archive) : std::nullopt;
  if (!entries) throw payload_damaged(kWholePayload);

  ZipEntries files;
  for (const PayloadFile& file : payload.files) {
    std::string* content = find_in(*entries, file.name);
    if (content == nullptr || !file.matches(*content)) throw payload_damaged(file.name);
    files.emplace(file.name, std::move(*content));
  }
  return files;
}

Error payload_damaged(std::string_view what) {
  return {"PayloadError", fmt::format("this Velmor.exe is damaged ({} does not match what it was "
                                      "built with). Download Velmor again.",
                                      what)};
}

}  // namespace velmor::app
