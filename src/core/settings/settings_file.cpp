#include "core/settings/settings_file.h"

#include "core/archive/compression.h"
#include "core/crypto/crypto.h"
#include "core/json/json.h"
#include "core/text/encoding.h"
#include "core/text/unicode.h"
#include "core/value/value.h"
#include "platform/system.h"

namespace velmor {
namespace {

constexpr std::string_view kNote =
    "Velmor's settings. Change them from the dashboard - what a file edited by hand says is "
    "ignored where the shipped rules apply, and it is sealed again.";

// The seal shows that a file was edited; it keeps nothing secret. Its key is built in, and a
// deployment may set its own in this variable (every profile then needs its settings sealed anew).
constexpr std::string_view kSealConstant = "q7Lw2xVn9cRb4TfYk0sHd6MzJ3gPa8Ue";
constexpr std::string_view kSealConstantVariable = "VELMOR_SETTINGS_SEAL";
constexpr std::string_view kSealLabel = "velmor-settings-seal/1";

constexpr int kBestCompression = 9;

void require_ascii(std::string_view data) {
  if (!is_ascii(data)) throw Error("UnicodeEncodeError", "'ascii' codec can't encode characters");
}

bool tag_holds(std::string_view data, std::string_view tag) {
  const std::string expected = settings_seal_tag(data);
  if (!is_ascii(tag)) {
    throw type_error("comparing strings with non-ASCII characters is not supported");
  }
  return constant_time_equal(tag, expected);
}

}  // namespace

std::string settings_seal_tag(std::string_view data) {
  require_ascii(data);
  const std::string constant =
      platform::env_lookup(kSealConstantVariable).value_or(std::string(kSealConstant));
  const std::string key = sha256(fmt::format("{}{}", constant, kSealLabel));
  return hex_encode(hmac_sha256(key, fmt::format("{}|{}", kSettingsFormat, data)));
}

std::string settings_file_write(const DynValue& settings, bool sealed) {
  std::string text = json_dumps_indent(settings, 4, true);
  if (!sealed) return text;

  const std::string data = base64_encode(zlib_deflate(text, kBestCompression));
  const DynObject envelope{{"velmor", kSettingsFormat},
                           {"note", kNote},
                           {"data", data},
                           {"tag", settings_seal_tag(data)}};
  return json_dumps_indent(envelope, 1, true);
}

bool settings_marker_check(const DynValue& document) {
  return document["velmor"].text() == kSettingsFormat;
}

DynObject settings_file_read(const DynValue& envelope) {
  const std::string* data = envelope["data"].as_string();
  const std::string* tag = envelope["tag"].as_string();
  try {
    if (data && tag && tag_holds(*data, *tag)) return settings_data_decode(envelope);
  } catch (const Error& error) {
    throw value_error(fmt::format("it is damaged ({})", error.kind()));
  }
  throw value_error("its signature does not match");
}

DynObject settings_data_decode(const DynValue& envelope) {
  const std::string data = py_str_or_empty(envelope["data"]);
  require_ascii(data);

  const auto packed = attempt([&] { return base64_decode_lenient(data); });
  if (!packed) throw Error("Error", "the data is not Base64");
  const auto text = zlib_inflate(*packed);
  if (!text) throw Error("error", "the data is not a zlib stream");
  if (!is_valid_utf8(*text)) throw Error("UnicodeDecodeError", "the data is not UTF-8");

  DynValue settings = json_loads_value(*text);
  if (!settings.is_object()) throw value_error("the data is not a JSON object");
  return std::move(*settings.as_object());
}

}  // namespace velmor
