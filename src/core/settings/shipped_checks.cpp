#include "core/settings/shipped_checks.h"

#include <fmt/core.h>

#include "core/crypto/crypto.h"
#include "core/files/files.h"
#include "core/files/folder_walk.h"
#include "core/json/json.h"
#include "core/ranges.h"
#include "core/text/text.h"

namespace velmor {
namespace {

constexpr size_t kShownSealDigits = 12;

bool is_dashboard_code_file(const Path& path) {
  return is_one_of(to_lower(path.extension().string()), ".html", ".js", ".css", ".mjs") &&
         !contains(path, Path("__pycache__"));
}

std::vector<std::string> differences(const AssetDigests& expected, const AssetDigests& found) {
  AssetDigests all = expected;
  all.insert(found.begin(), found.end());

  std::vector<std::string> texts;
  for (const auto& [name, digest] : all) {
    if (!found.contains(name)) {
      texts.push_back(fmt::format("public/{} is missing", name));
    } else if (!expected.contains(name)) {
      texts.push_back(fmt::format("public/{} was added", name));
    } else if (found.at(name) != digest) {
      texts.push_back(fmt::format("public/{} was changed", name));
    }
  }
  return texts;
}

}  // namespace

AssetDigests dashboard_digests(const Path& public_folder) {
  AssetDigests digests;
  for (const Path& file : files_below(public_folder)) {
    if (!is_dashboard_code_file(file)) continue;
    digests[file.lexically_relative(public_folder).generic_string()] = file_sha256_hex(file);
  }
  return digests;
}

std::vector<std::string> dashboard_files_check(const Path& program_folder,
                                               const AssetDigests& expected) {
  if (expected.empty()) return {"it carries no seal over its dashboard"};
  try {
    return differences(expected, dashboard_digests(program_folder / "public"));
  } catch (const OsError& error) {
    return {fmt::format("its dashboard could not be read ({})", error.errno_text())};
  }
}

std::string delay_seal_of(const DynValue& pacing_constants) {
  return sha256_hex(json_dumps(pacing_constants, kJsonCanonical));
}

std::vector<std::string> delay_seal_check(const DynValue& pacing_constants,
                                          std::string_view shipped_seal) {
  const std::string seal = delay_seal_of(pacing_constants);
  if (seal == shipped_seal) return {};
  return {fmt::format("its delays are not the ones it shipped with (delay seal {} != {})",
                      seal.substr(0, kShownSealDigits), shipped_seal.substr(0, kShownSealDigits))};
}

}  // namespace velmor
