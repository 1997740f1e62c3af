// Signs releases: a program file (the build signature appended to it) and the release manifest
// of the file that carries it. Both keys come from the seed text, which is the maker's secret.
//
// usage: velmor-release-sign keys SEED                       the release key and build thumbprint
//        velmor-release-sign build SEED PROGRAM              signs the program file in place
//        velmor-release-sign manifest SEED VERSION ASSET OUT writes ASSET's signed manifest to OUT

#include <fmt/core.h>

#include <span>

#include "core/files/files.h"
#include "core/json/json.h"
#include "core/log/log.h"
#include "core/signing/release_signing.h"

namespace {

using namespace velmor;

constexpr std::string_view kUsage =
    "usage: velmor-release-sign keys SEED | build SEED PROGRAM | manifest SEED VERSION ASSET OUT";

void print_keys(const SigningKeys& keys) {
  fmt::print("release_key {}\nsigner_thumbprint {}\n", release_key_hex(keys),
             build_thumbprint(keys));
}

void sign_program(const SigningKeys& keys, const Path& program) {
  write_file_atomic(program, build_sign(read_file_bytes(program), keys));
  platform::make_executable(program);
}

void sign_manifest(const SigningKeys& keys, std::string_view version, const Path& asset,
                   const Path& out) {
  const DynValue manifest =
      manifest_describe(version, asset.filename().string(), read_file_bytes(asset));
  write_file_atomic(out, json_dumps(manifest_sign(manifest, keys), kJsonIndented) + "\n");
}

}  // namespace

int main(int count, char** arguments) try {
  const std::span<char*> words(arguments + 1, arguments + count);
  if (words.size() < 2) throw value_error(std::string(kUsage));
  const std::string_view command = words[0];
  const SigningKeys keys = signing_keys_from_seed(words[1]);
  if (command == "keys" && words.size() == 2) {
    print_keys(keys);
  } else if (command == "build" && words.size() == 3) {
    sign_program(keys, words[2]);
  } else if (command == "manifest" && words.size() == 5) {
    sign_manifest(keys, words[2], words[3], words[4]);
  } else {
    throw value_error(std::string(kUsage));
  }
} catch (const Error& error) {
  log_error_line(error.message());
  return 1;
}
