#include "app/release_verify.h"

#include <fmt/core.h>

#include <variant>

#include "core/files/files.h"
#include "core/json/json.h"
#include "core/text/unicode.h"
#include "core/value/detail_value.h"
#include "core/value/value.h"
#include "platform/console.h"
#include "services/update/download_check.h"
#include "services/update/update_trust.h"

namespace velmor::app {
namespace {

constexpr int kAccepted = 0;
constexpr int kRefused = 2;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

int refuse(std::string_view reason) {
  platform::console_write(platform::ConsoleStream::Out, fmt::format("REFUSED: {}\n", reason));
  return kRefused;
}

// The manifest, or the kind of error that kept it from being read.
std::variant<DynValue, std::string> manifest_read(const Path& file) {
  std::string bytes;
  try {
    bytes = read_file_bytes(file);
  } catch (const OsError& error) {
    return error.kind();
  }
  if (bytes.starts_with(kUtf8Bom)) bytes.erase(0, kUtf8Bom.size());
  if (!is_valid_utf8(bytes)) return std::string("UnicodeDecodeError");
  try {
    return py_json_load(py_json_loads(bytes));
  } catch (const Error&) {
    return std::string("JSONDecodeError");
  }
}

std::string release_version(const DynValue& manifest) {
  const DynValue* version = manifest.is_object() ? manifest.find("version") : nullptr;
  return version && version->truthy() ? py_str(*version) : "?";
}

// A service.json that cannot be read leaves the build's own key, as one that names none does.
services::UpdateTrust trust_beside(const Path& program_folder) {
  try {
    if (const auto service = read_json_file(program_folder / "service.json")) {
      return services::update_trust_from_service(*service);
    }
  } catch (const Error&) {
  }
  return services::update_trust_built_in();
}

}  // namespace

ReleaseCheck signed_release_check(const Path& program_folder) {
  return [key = trust_beside(program_folder).release_key](const DynValue& manifest,
                                                          const Path& archive) {
    services::DownloadCheck check = services::update_download_check(manifest, archive, key);
    return check.passed ? std::nullopt : std::optional<std::string>(std::move(check.text));
  };
}

int release_verify(const std::vector<std::string>& operands, const ReleaseCheck& check) {
  if (operands.size() != 2) {
    return refuse(fmt::format("usage: Velmor.exe {} <release.zip> <Velmor.manifest.json>",
                              kVerifyUpdateOption));
  }
  const Path archive = operands[0];
  const Path manifest_file = operands[1];
  if (archive.empty() || !is_file(archive)) return refuse("the downloaded release is missing.");
  if (manifest_file.empty() || !is_file(manifest_file)) {
    return refuse(
        "the release has no signed manifest (Velmor.manifest.json), so it cannot be verified. "
        "Nothing was installed.");
  }

  const auto manifest = manifest_read(manifest_file);
  if (const auto* kind = std::get_if<std::string>(&manifest)) {
    return refuse(
        fmt::format("the release manifest could not be read ({}). Nothing was installed.", *kind));
  }
  const DynValue& document = std::get<DynValue>(manifest);
  if (!check) return refuse("this build of Velmor cannot check a release's signature.");
  if (const auto reason = check(document, archive)) return refuse(*reason);

  platform::console_write(
      platform::ConsoleStream::Out,
      fmt::format("OK: Velmor {} is signed and intact.\n", release_version(document)));
  return kAccepted;
}

}  // namespace velmor::app
