/*
 * Reads and writes whole files, and locks them between processes. Every atomic write fills a
 * temporary file, flushes it and renames it over the target, and the text and JSON writers go
 * through that same path. Renames and the retrying readers wait and try again while another
 * program holds the file.
 */
#include "core/files/files.h"

#include <fmt/core.h>

#include <algorithm>

#include "core/crypto/crypto.h"
#include "core/json/json.h"
#include "core/random/py_random.h"
#include "core/scope_exit.h"
#include "core/text/encoding.h"
#include "core/text/text.h"
#include "core/text/unicode.h"
#include "core/time/clock.h"
#include "platform/system.h"

namespace velmor {
namespace {

using platform::File;
using platform::FileKind;

constexpr int kReplaceAttempts = 30;
constexpr int kReadAttempts = 10;

// Doubles from 10 ms up to 150 ms, with jitter so that two writers do not stay in step.
double retry_delay(int attempt) {
  // The bases run 10, 20, 40, 80 and then 150 ms, as 160 is capped; the factor runs from 0.5 to
  // 1.5, so the first wait is 5 to 15 ms.
  const double base = std::min(0.01 * (1 << std::min(attempt, 4)), 0.15);
  return base * (0.5 + PyRandom::from_entropy().random());
}

// The other holder of the file is a real process, so these waits are in real time.
template <class Work>
auto retry_while_held(int attempts, const Work& work) {
  for (int attempt = 0;; ++attempt) {
    try {
      return work();
    } catch (const OsError& error) {
      // The last attempt rethrows without sleeping: 10 attempts wait at most 9 times, about 0.9 s
      // in all before jitter, and 30 attempts about 3.9 s.
      if (!error.retryable() || attempt + 1 == attempts) throw;
    }
    SystemClock().sleep(retry_delay(attempt));
  }
}

Path folder_of(const Path& path) { return path.has_parent_path() ? path.parent_path() : "."; }

// Beside the target, since a rename is atomic only within one file system. Process id and random
// bytes keep writers apart.
Path temporary_path(const Path& target) {
  return fmt::format("{}.{}.{}.tmp", target.string(), platform::process_id(),
                     hex_encode(random_bytes(16)));
}

std::optional<FileKind> kind_of(const Path& path) noexcept {
  try {
    if (const auto info = platform::file_info(path)) return info->kind;
  } catch (const OsError&) {
  }
  return std::nullopt;
}

}  // namespace

void write_file_atomic(const Path& path, std::string_view bytes) {
  platform::create_folders(folder_of(path));
  const Path temporary = temporary_path(path);
  ScopeExit discard([&] { attempt([&] { return platform::remove_file(temporary); }); });
  {
    // The inner scope closes the file before the rename, which Windows can refuse for an open
    // file.
    File file(temporary, File::Mode::Replace);
    file.write_all(bytes);
    file.flush_to_disk();
  }
  retry_while_held(kReplaceAttempts, [&] { platform::replace_file(temporary, path); });
  // After the rename the temporary name is gone; until here any throw removes the file.
  discard.dismiss();
  // The new content is in place whatever comes of this, and some file systems cannot flush a
  // folder.
  attempt([&] { platform::flush_folder(folder_of(path)); });
}

void write_flushed(const Path& temporary, std::string_view bytes) {
  File file(temporary, File::Mode::Replace);
  file.write_all(bytes);
  file.flush_to_disk();
}

void replace_flushed(const Path& temporary, const Path& target) {
  retry_while_held(kReplaceAttempts, [&] { platform::replace_file(temporary, target); });
  attempt([&] { platform::flush_folder(folder_of(target)); });
}

void write_text_file(const Path& path, std::string_view text, LineEnds line_ends) {
  if (line_ends == LineEnds::Lf) return write_file_atomic(path, text);
  // Expects text with bare LF: an existing CR LF would come out as CR CR LF.
  write_file_atomic(path, replace_all(text, "\n", "\r\n"));
}

void write_json_file(const Path& path, const DynValue& value, const JsonFileStyle& style) {
  write_text_file(path, json_dumps_indent(value, style.indent, style.ensure_ascii),
                  style.line_ends);
}

void append_to_file(const Path& path, std::string_view bytes) {
  platform::create_folders(folder_of(path));
  File(path, File::Mode::Append).write_all(bytes);
}

std::string read_file_bytes(const Path& path) { return File(path, File::Mode::Read).read_to_end(); }

std::string read_text_file(const Path& path, Bom bom) {
  std::string text = read_file_bytes(path);
  utf8_require_valid(text);
  // Erases the length difference, which is 3 bytes with a BOM and 0 without.
  if (bom == Bom::Strip) text.erase(0, text.size() - without_bom(text).size());
  return fold_line_ends(std::move(text));
}

std::string read_text_file_retry(const Path& path) {
  return retry_while_held(kReadAttempts, [&] { return read_text_file(path); });
}

std::optional<DynValue> read_json_file(const Path& path, Bom bom) {
  try {
    return json_loads_value(
        retry_while_held(kReadAttempts, [&] { return read_text_file(path, bom); }));
  } catch (const OsError& error) {
    // Only a missing file becomes nothing; parse errors are no OsError and pass straight through.
    if (error.not_found()) return std::nullopt;
    throw;
  }
}

bool path_exists(const Path& path) noexcept { return kind_of(path).has_value(); }
bool is_file(const Path& path) noexcept { return kind_of(path) == FileKind::File; }
bool is_folder(const Path& path) noexcept { return kind_of(path) == FileKind::Folder; }

Path absolute_path(const Path& path) {
  const Path normal =
      (path.is_absolute() ? path : platform::current_folder() / path).lexically_normal();
  // Drops a trailing separator, so "/a/b/../c/" gives "/a/c", while a bare root stays whole.
  return normal.has_filename() || !normal.has_relative_path() ? normal : normal.parent_path();
}

Path real_path(const Path& path) {
  const Path absolute = absolute_path(path);
  if (auto canonical = platform::canonical_path(absolute)) return std::move(*canonical);
  if (!absolute.has_filename() || !absolute.has_parent_path()) return absolute;
  // Peels off names that do not resolve until a parent does, then puts them back. The recursion
  // ends at the root, which has no filename.
  return real_path(absolute.parent_path()) / absolute.filename();
}

Path lock_file_path(const Path& target) {
  // Hashing the absolute form gives relative and absolute spellings one lock. Two targets with the
  // same hash would merely wait for each other.
  const u64 hash = fnv1a_64(platform::path_key(absolute_path(target)));
  return platform::temporary_folder() / "voz-locks" / fmt::format("{:016x}.lock", hash);
}

FileLockGuard::FileLockGuard(const Path& target)
    : lock_file_(attempt([&] {
        // The lock sits on a separate file because an atomic write replaces the target, and a lock
        // on the old file would not guard the new one. The opened file is kept in the guard, and
        // any Error leaves it empty.
        const Path path = lock_file_path(target);
        platform::create_folders(path.parent_path());
        File file(path, File::Mode::Update);
        file.lock();
        return file;
      })) {}

}  // namespace velmor
