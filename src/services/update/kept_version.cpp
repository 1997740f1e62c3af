/*
 * Tells whether the build kept from the last update can be gone back to, and with which version
 * text. previous_version_status turns down an unpackaged program first, then has kept_build_fault
 * examine the kept file, and reads the version only for a build that passed. Nothing is cached:
 * each call looks at the disk again, and file failures become a reason or an empty version.
 */
#include "services/update/kept_version.h"

#include <fmt/core.h>

#include "core/files/files.h"
#include "core/text/text.h"
#include "core/text/unicode.h"
#include "platform/signature_block.h"

namespace velmor::services {
namespace {

constexpr size_t kVersionChars = 40;
// Enough for either magic: "MZ", or the four bytes of an ELF image.
constexpr size_t kMagicBytes = 4;
constexpr std::string_view kNotUsable = "The kept previous version is not a usable program.";

std::string unreadable(std::string_view error) {
  return fmt::format("The previous version could not be read ({}).", error);
}

std::string line_breaks_normalise(std::string_view text) {
  return replace_all(replace_all(text, "\r\n", "\n"), "\r", "\n");
}

// A missing or unreadable version file gives an empty text, so the build still counts as
// available. Stripping comes before the cut, so blanks at the front use up none of the 40
// characters.
std::string kept_version_text(const Path& version_file) {
  std::string bytes;
  try {
    bytes = read_file_bytes(version_file);
  } catch (const Error&) {
    return "";
  }
  const std::string text = line_breaks_normalise(utf8_lossy(bytes));
  const std::string_view stripped = py_strip(text);
  const std::u32string characters = utf8_decode(stripped);
  std::string kept;
  // Counts decoded characters rather than bytes, so the cut cannot split a multi-byte character.
  for (size_t index = 0; index < std::min(characters.size(), kVersionChars); ++index) {
    utf8_append(characters[index], kept);
  }
  return kept;
}

// Why the kept build cannot be used, or nothing when it can.
std::optional<std::string> kept_build_fault(const Path& program, const Path& kept) {
  std::optional<platform::FileInfo> info;
  try {
    // A program without the .exe extension is never probed, and a probe that throws leaves `info`
    // empty too; both end in the same answer as a missing file.
    info = path_is_exe(program) ? platform::file_info(kept) : std::nullopt;
  } catch (const OsError&) {
  }
  if (!info || info->kind == platform::FileKind::Folder) {
    return "No previous version is kept yet - one is, after the next update.";
  }
  try {
    const platform::File file(kept, platform::File::Mode::Read);
    if (!platform::is_program_image(file.read_at(0, kMagicBytes))) return std::string(kNotUsable);
    if (file.info().size < kKeptProgramLeast) return std::string(kNotUsable);
  } catch (const OsError& error) {
    return unreadable(error.errno_text());
  }
  return std::nullopt;
}

}  // namespace

KeptVersionPaths kept_version_paths(const Path& program) {
  Path kept = program;
  // Only the last extension is swapped: "Velmor.exe" gives "Velmor.exe.old", with its version in
  // "Velmor.exe.old.version".
  kept.replace_extension("exe.old");
  return {.kept = kept, .version_file = kept.string() + ".version"};
}

bool path_is_exe(const Path& program) {
  return ascii_lower(program.extension().string()) == ".exe";
}

DynValue previous_version_status(const UpdateContext& context) {
  DynValue status = DynObject{{"available", false}, {"version", nullptr}, {"reason", nullptr}};
  if (!context.packaged) {
    status.set("reason", "Only the packaged app keeps a previous version.");
    return status;
  }
  const KeptVersionPaths paths = kept_version_paths(context.program_path);
  if (const auto fault = kept_build_fault(context.program_path, paths.kept)) {
    status.set("reason", *fault);
    return status;
  }
  status.set("available", true);
  status.set("version", kept_version_text(paths.version_file));
  return status;
}

}  // namespace velmor::services
