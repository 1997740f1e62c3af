// The operating system's file calls. Whatever can fail throws OsError.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/types.h"

namespace velmor {
using Path = std::filesystem::path;
}

namespace velmor::platform {

enum class FileKind { File, Folder, Link, Other };

struct FileInfo {
  FileKind kind = FileKind::Other;
  u64 size = 0;
  i64 modified_ns = 0;  // Since 1970.

  double modified() const { return static_cast<double>(modified_ns) / 1e9; }
  bool operator==(const FileInfo&) const = default;
};

// An open file, closed on destruction.
class File {
 public:
  enum class Mode {
    Read,
    Replace,           // Created or emptied.
    ReplaceOwnerOnly,  // Likewise, and readable by this user alone.
    Append,            // Created when missing.
    Update,            // Read and written; created when missing, never emptied.
  };

  File(const Path& path, Mode mode);
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  ~File();

  // At most `count` bytes from `offset` on; fewer only at the end of the file.
  std::string read_at(u64 offset, size_t count) const;
  std::string read_to_end();
  void write_all(std::string_view bytes);
  void flush_to_disk();
  void truncate();
  FileInfo info() const;

  // An exclusive lock, against other threads and processes, that lasts until the file is closed.
  void lock();
  bool try_lock();
  // One that many may hold at once, and that keeps the exclusive one out.
  void lock_shared();

 private:
  int descriptor_ = -1;
  std::string path_;
};

// Nothing when the path does not exist; any other failure throws.
std::optional<FileInfo> file_info(const Path& path);
// As file_info, but of a link itself.
std::optional<FileInfo> link_info(const Path& path);

// The entries of a folder as full paths, sorted by name.
std::vector<Path> list_folder(const Path& folder);
void create_folders(const Path& folder);
// One folder, its parent already there; false when the name is taken.
bool create_folder(const Path& folder);
// Renames `from` over `to` in one step.
void replace_file(const Path& from, const Path& to);
// The two files change names in one step, so that each name holds one of them at every instant;
// false, with nothing changed, when the file system cannot do that.
bool exchange_files(const Path& first, const Path& second);
// Gives `from` the further name `to` in one step; false when `to` is taken.
bool link_file(const Path& from, const Path& to);
void copy_file(const Path& from, const Path& to);
// Lets whoever may read the file run it.
void make_executable(const Path& file);
// Whether anyone may run the file; false when it cannot be examined.
bool is_executable(const Path& file) noexcept;
// False when there was nothing to remove.
bool remove_file(const Path& path);
void remove_tree(const Path& path);
// Makes a rename inside the folder survive a power cut.
void flush_folder(const Path& folder);
// The path with its links resolved, or nothing when it does not exist.
std::optional<Path> canonical_path(const Path& path);

// For tests of a failing disk: the steps of a durable write that can be made to fail, as a full
// disk, a refused flush or a refused rename would (a copy counts as a write, an exchange as a
// rename). Nothing fails unless a test plans it. `Exchange` planned with EINVAL stands for a file
// system that cannot exchange two names.
enum class FileStep { Write, Flush, Rename, Exchange };
// From now on, each `step` after the next `skip` of them throws OsError(error_number).
void plan_file_failure(FileStep step, int error_number, int skip = 0);
void end_file_failures();

// The text under which two spellings of one path are equal: case-folded where the host ignores
// case.
std::string path_key(const Path& path);

}  // namespace velmor::platform
