/*
 * Picks the signed file of a release, downloads it into a scratch folder, checks it and puts it in
 * the program's place. signed_asset_choose comes first and yields either the SignedAsset that
 * update_install needs or the text of a refusal. In update_install the order matters: the archive
 * is opened and the program examined only after the download check has passed, and program_replace
 * comes last. A failed check travels as Refused and becomes an answer, while a failed download
 * leaves as Error.
 */
#include "services/update/update_install.h"

#include <fmt/core.h>

#include <limits>

#include "core/archive/zip.h"
#include "core/files/files.h"
#include "core/text/encoding.h"
#include "core/text/text.h"
#include "core/value/value.h"
#include "platform/program_version.h"
#include "platform/system.h"
#include "services/update/download_check.h"
#include "services/update/program_replace.h"
#include "services/update/release_assets.h"
#include "services/update/release_manifest.h"
#include "services/update/version_key.h"

namespace velmor::services {
namespace {

constexpr std::string_view kProgramName = "Velmor.exe";
constexpr std::string_view kArchiveName = "release.zip";
constexpr std::string_view kInstalled =
    "Update installed. Restart Velmor to run it. Your settings, presets and sign-in are untouched.";

// A refusal: nothing outside the scratch folder was changed.
struct Refused {
  std::string text;
};

std::string os_text(const OsError& error, const Path& path) {
  return OsError(error.code(), path.string()).errno_text();
}

// Writes at most `limit` bytes: a body longer than that is cut there rather than left to fill
// the disk, and the digest check refuses what was kept.
void download_into(const ReleaseSource& source, const DynValue& address, const Path& file,
                   u64 limit) {
  // The first place of `checked` holds the address to request, the second the reason when it is
  // not accepted.
  const auto checked = url_unwrap_check(address);
  if (!url_accepted(checked)) throw Error("URLError", std::get<1>(checked));
  std::optional<platform::File> out;
  try {
    // Opened before the request, so a scratch folder that cannot be written to fails without any
    // download.
    out.emplace(file, platform::File::Mode::Replace);
  } catch (const OsError& error) {
    throw Error("OSError", os_text(error, file));
  }
  u64 received = 0;
  source.release_download(std::get<0>(checked), [&](std::string_view piece) {
    // With a limit of 11 and pieces of 8 bytes, the first is written whole, the second gives 3
    // bytes and later ones none. `received` counts the full pieces and so passes the limit; the
    // comparison keeps the unsigned subtraction from wrapping.
    if (received < limit) out->write_all(piece.substr(0, limit - received));
    received += piece.size();
  });
}

// One byte past the manifest's size, so that a longer body still differs from what was signed;
// no limit when the manifest names no size (the check then refuses a file of the wrong size).
u64 signed_size_limit(const DynValue& manifest) {
  // A size that is not a number, zero or negative counts as no size. For 1000 the limit is 1001;
  // the cast comes before the addition, so even the largest i64 does not overflow.
  const auto size = attempt([&] { return py_int(manifest["size"]); });
  return size && *size > 0 ? static_cast<u64>(*size) + 1 : std::numeric_limits<u64>::max();
}

// Writes the archive's one Velmor.exe to `target`.
void program_unpack(const Path& archive, const Path& target) {
  const std::string bytes = read_file_bytes(archive);
  std::optional<ZipReader> reader;
  try {
    reader.emplace(bytes);
  } catch (const Error&) {
    throw Refused{"The signed release is not a readable zip, so nothing was installed."};
  }
  std::optional<size_t> found;
  // Runs through all entries instead of stopping at the first match, so that a second Velmor.exe
  // is noticed and refused rather than one of them being picked by position.
  for (size_t index = 0; index < reader->size(); ++index) {
    std::string name = reader->name(index);
    std::replace(name.begin(), name.end(), '\\', '/');
    if (name.ends_with('/')) continue;
    // Only the last part of the name counts, in any case, so "app\VELMOR.EXE" matches. Without a
    // slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name.
    const std::string last = to_lower(name.substr(name.rfind('/') + 1));
    if (last != to_lower(kProgramName)) continue;
    if (found) {
      throw Refused{
          "The signed release carries more than one Velmor.exe, so nothing was installed."};
    }
    found = index;
  }
  if (!found)
    throw Refused{"The signed release does not carry Velmor.exe, so nothing was installed."};
  try {
    // The entry's own path plays no part in where the file goes; `target` alone decides that.
    platform::File out(target, platform::File::Mode::Replace);
    out.write_all(reader->read(*found));
    out.flush_to_disk();
  } catch (const OsError& error) {
    throw Refused{os_text(error, target)};
  }
}

// Judges the version that the program file itself states, apart from the one in the manifest. Only
// older is refused: for a current 1.4.0, a file of 1.3.9 is turned away and one of 1.4.0 passes.
void version_check(const Path& program, std::string_view current) {
  const auto version = platform::program_file_version(program);
  if (!version) {
    throw Refused{
        "The downloaded update does not say which version it is, so it was not installed. Nothing "
        "was changed."};
  }
  const std::string text = fmt::format("{}.{}.{}", version->major, version->minor, version->build);
  if (version_key_compare(version_key(text), version_key(current)) < 0) {
    throw Refused{fmt::format(
        "The downloaded update is Velmor {}, older than this Velmor ({}), so it was not installed. "
        "Nothing was changed.",
        text, current)};
  }
}

}  // namespace

// Checks the signature again at install time instead of relying on an earlier verdict. Each
// failure comes back as the text for the user.
std::variant<SignedAsset, std::string> signed_asset_choose(const DynValue& release,
                                                           const DynValue* manifest,
                                                           std::string_view release_key) {
  if (!manifest || !manifest->is_object()) {
    return std::string(
        "This release is not signed (no Velmor.manifest.json), so Velmor will not install it. "
        "Download it from the release page if you trust it.");
  }
  const std::string_view key = py_strip(release_key);
  if (key.empty() || !manifest_entry_verify(*manifest, key)) {
    return std::string(
        "This update is not signed by Velmor. It has NOT been installed. Download Velmor only from "
        "the official release page.");
  }
  const std::string name(py_strip(py_str_or_empty(py_dict_get(*manifest, "asset"))));
  const std::string wanted = to_lower(name);
  // Any name but velmor.exe is taken for a zip at first; the test below refuses those without the
  // ".zip" ending, so from there on `is_zip` is exact.
  const bool is_zip = wanted != "velmor.exe";
  if (is_zip && !(wanted.size() >= 4 && wanted.ends_with(".zip"))) {
    return std::string(
        "This release's signed manifest names neither Velmor.exe nor a zip that carries it, so "
        "Velmor will not install it.");
  }
  // A release whose assets have the wrong shape becomes a refusal text here instead of an
  // exception.
  try {
    for (const DynValue& asset : assets_of(release)) {
      if (to_lower(py_strip(py_str_or_empty(py_dict_get(asset, "name")))) == wanted) {
        return SignedAsset{.manifest = *manifest, .asset = asset, .is_zip = is_zip};
      }
    }
  } catch (const Error& error) {
    return error.message();
  }
  return fmt::format(
      "This release is signed for {}, but that file is not attached to it. Download Velmor from "
      "the official release page.",
      name);
}

// Expects an asset chosen by signed_asset_choose and a scratch folder that already exists. Only
// Refused is turned into an answer; an Error from any step goes on to the caller.
DynValue update_install(const SignedAsset& signed_asset, std::string_view release_key,
                        const UpdateContext& context, const Path& scratch,
                        const ReleaseSource& source, const InstallHooks& hooks) {
  const Path program = scratch / kProgramName;
  // Without a zip both paths are the same file, so the later checks look at the download itself.
  const Path download = signed_asset.is_zip ? scratch / kArchiveName : program;
  hooks.progress("Downloading the update ...");
  download_into(source, signed_asset.asset["browser_download_url"], download,
                signed_size_limit(signed_asset.manifest));
  try {
    hooks.progress("Checking the signature ...");
    // Has to precede the unpacking, so that no archive is opened whose bytes did not pass against
    // the manifest.
    const DownloadCheck check = update_download_check(signed_asset.manifest, download, release_key);
    if (!check.passed) throw Refused{check.text};
    if (signed_asset.is_zip) program_unpack(download, program);
    // Runs on the unpacked program, so a zip's content meets the same check as a bare download. A
    // text from the hook is the refusal.
    if (auto refusal = hooks.exe_check(program)) throw Refused{*refusal};
    version_check(program, context.current_version);
  } catch (const Refused& refused) {
    hooks.error_log("Update refused: " + refused.text);
    return update_refusal(refused.text);
  }
  // The first step that reaches beyond the scratch folder, and it stands outside the try: a
  // refusal is no longer possible from here on.
  program_replace(program, context, {.progress = hooks.progress, .error_log = hooks.error_log});
  return DynObject{{"success", true},
                   {"detail", std::string(kInstalled)},
                   {"restart_required", true},
                   {"shape", "onefile"}};
}

// The name is the prefix and 4 random bytes as 8 hexadecimal digits. A taken name leads to another
// try, while any other system error ends the search at once; after 100 taken names the error names
// the base folder.
Path scratch_dir_create(const Path& base, std::string_view prefix) {
  // A name drawn twice, here or by another process, is never shared: the next one is tried.
  constexpr int kNameTries = 100;
  for (int tries = 0; tries < kNameTries; ++tries) {
    const Path folder = base / fmt::format("{}{}", prefix, hex_encode(platform::random_bytes(4)));
    try {
      if (platform::create_folder(folder)) return folder;
    } catch (const OsError& error) {
      throw Error(error.kind(), os_text(error, folder));
    }
  }
  throw Error("FileExistsError", OsError(EEXIST, base.string()).errno_text());
}

}  // namespace velmor::services
