#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <utility>

#include "platform/system_call.h"

namespace velmor::platform {
namespace {

namespace fs = std::filesystem;

int open_flags(File::Mode mode) {
  switch (mode) {
    case File::Mode::Read: return O_RDONLY;
    case File::Mode::Replace:
    case File::Mode::ReplaceOwnerOnly: return O_WRONLY | O_CREAT | O_TRUNC;
    case File::Mode::Append: return O_WRONLY | O_CREAT | O_APPEND;
    case File::Mode::Update: return O_RDWR | O_CREAT;
  }
  return O_RDONLY;
}

// The system would cut the name at the NUL and act on another file.
const char* system_name(const Path& path) {
  if (path.native().find('\0') != std::string::npos) throw OsError(EINVAL, path.string());
  return path.c_str();
}

FileInfo info_of(const struct stat& status) {
  const FileKind kind = S_ISREG(status.st_mode)   ? FileKind::File
                        : S_ISDIR(status.st_mode) ? FileKind::Folder
                        : S_ISLNK(status.st_mode) ? FileKind::Link
                                                  : FileKind::Other;
  return {.kind = kind,
          .size = static_cast<u64>(status.st_size),
          .modified_ns = status.st_mtim.tv_sec * 1'000'000'000 + status.st_mtim.tv_nsec};
}

std::optional<FileInfo> info_at(const Path& path, int flags) {
  struct stat status {};
  if (::fstatat(AT_FDCWD, system_name(path), &status, flags) == 0) return info_of(status);
  if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
  throw OsError(errno, path.string());
}

void check(const std::error_code& failure, const Path& path) {
  if (failure) throw OsError(failure.value(), path.string());
}

// Faulting a large buffer in page by page takes longer than reading a file into it, so the system
// is asked for huge pages. It may decline.
std::string zeroed_buffer(size_t size) {
  constexpr size_t kHugePage = 2 << 20;
  std::string bytes;
  bytes.reserve(size);
  void* start = bytes.data();
  size_t room = size;
  if (std::align(kHugePage, kHugePage, start, room)) {
    ::madvise(start, room - room % kHugePage, MADV_HUGEPAGE);
  }
  bytes.resize(size);
  return bytes;
}

// What tests have planned to fail. Read on every write, so kept to atomics: zero means none.
struct PlannedFailure {
  std::atomic<int> error_number{0};
  std::atomic<int> skip{0};
};
constexpr size_t kFileSteps = 4;
std::array<PlannedFailure, kFileSteps> planned_failures;

void fail_if_planned(FileStep step, const std::string& path) {
  PlannedFailure& planned = planned_failures[static_cast<size_t>(step)];
  const int error_number = planned.error_number.load(std::memory_order_relaxed);
  if (error_number == 0) return;
  for (int skip = planned.skip.load(); skip > 0;) {
    if (planned.skip.compare_exchange_weak(skip, skip - 1)) return;
  }
  throw OsError(error_number, path);
}

}  // namespace

void plan_file_failure(FileStep step, int error_number, int skip) {
  PlannedFailure& planned = planned_failures[static_cast<size_t>(step)];
  planned.skip = skip;
  planned.error_number = error_number;
}

void end_file_failures() {
  for (PlannedFailure& planned : planned_failures) planned.error_number = 0;
}

File::File(const Path& path, Mode mode) : path_(path.string()) {
  const mode_t permissions = mode == Mode::ReplaceOwnerOnly ? 0600 : 0666;
  descriptor_ = checked_call(
      [&] { return ::open(system_name(path), open_flags(mode) | O_CLOEXEC, permissions); }, path_);
}

File::File(File&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), path_(std::move(other.path_)) {}

File& File::operator=(File&& other) noexcept {
  std::swap(descriptor_, other.descriptor_);
  std::swap(path_, other.path_);
  return *this;
}

File::~File() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

std::string File::read_at(u64 offset, size_t count) const {
  const u64 size = info().size;
  std::string bytes(std::min<u64>(count, size - std::min(offset, size)), '\0');
  size_t filled = 0;
  while (filled < bytes.size()) {
    const auto at = static_cast<off_t>(offset + filled);
    const ssize_t got = checked_call(
        [&] { return ::pread(descriptor_, bytes.data() + filled, bytes.size() - filled, at); },
        path_);
    if (got == 0) break;
    filled += static_cast<size_t>(got);
  }
  bytes.resize(filled);
  return bytes;
}

std::string File::read_to_end() {
  // The size is only a hint: a file may grow meanwhile, and those under /proc report none.
  constexpr size_t kSpare = 4096;
  std::string bytes = zeroed_buffer(info().size + kSpare);
  size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t got = checked_call(
        [&] { return ::read(descriptor_, bytes.data() + filled, bytes.size() - filled); }, path_);
    if (got == 0) break;
    filled += static_cast<size_t>(got);
  }
  bytes.resize(filled);
  return bytes;
}

void File::write_all(std::string_view bytes) {
  fail_if_planned(FileStep::Write, path_);
  while (!bytes.empty()) {
    const ssize_t written =
        checked_call([&] { return ::write(descriptor_, bytes.data(), bytes.size()); }, path_);
    if (written == 0) throw Error("OSError", "failed to write whole buffer");
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

void File::flush_to_disk() {
  fail_if_planned(FileStep::Flush, path_);
  checked_call([&] { return ::fsync(descriptor_); }, path_);
}

void File::truncate() {
  checked_call([&] { return ::ftruncate(descriptor_, 0); }, path_);
  ::lseek(descriptor_, 0, SEEK_SET);
}

FileInfo File::info() const {
  struct stat status {};
  checked_call([&] { return ::fstat(descriptor_, &status); }, path_);
  return info_of(status);
}

void File::lock() {
  checked_call([&] { return ::flock(descriptor_, LOCK_EX); }, path_);
}

void File::lock_shared() {
  checked_call([&] { return ::flock(descriptor_, LOCK_SH); }, path_);
}

bool File::try_lock() { return ::flock(descriptor_, LOCK_EX | LOCK_NB) == 0; }

std::optional<FileInfo> file_info(const Path& path) { return info_at(path, 0); }
std::optional<FileInfo> link_info(const Path& path) { return info_at(path, AT_SYMLINK_NOFOLLOW); }

std::vector<Path> list_folder(const Path& folder) {
  std::vector<Path> entries;
  std::error_code failure;
  for (fs::directory_iterator entry(folder, failure); !failure && entry != fs::directory_iterator();
       entry.increment(failure)) {
    entries.push_back(entry->path());
  }
  check(failure, folder);
  std::sort(entries.begin(), entries.end());
  return entries;
}

void create_folders(const Path& folder) {
  std::error_code failure;
  fs::create_directories(system_name(folder), failure);
  check(failure, folder);
}

bool create_folder(const Path& folder) {
  if (::mkdir(system_name(folder), 0777) == 0) return true;
  if (errno == EEXIST) return false;
  throw OsError(errno, folder.string());
}

void replace_file(const Path& from, const Path& to) {
  fail_if_planned(FileStep::Rename, to.native());
  checked_call([&] { return ::rename(system_name(from), system_name(to)); }, to.native());
}

bool exchange_files(const Path& first, const Path& second) {
  // What a file system or a kernel answers when it has no exchange of names.
  const auto unsupported = [](int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
  };
  try {
    fail_if_planned(FileStep::Exchange, second.native());
  } catch (const OsError& error) {
    if (unsupported(error.code())) return false;
    throw;
  }
  fail_if_planned(FileStep::Rename, second.native());
  if (::renameat2(AT_FDCWD, system_name(first), AT_FDCWD, system_name(second), RENAME_EXCHANGE) ==
      0) {
    return true;
  }
  if (unsupported(errno)) return false;
  throw OsError(errno, second.string());
}

bool link_file(const Path& from, const Path& to) {
  if (::link(system_name(from), system_name(to)) == 0) return true;
  if (errno == EEXIST) return false;
  throw OsError(errno, to.string());
}

void copy_file(const Path& from, const Path& to) {
  fail_if_planned(FileStep::Write, to.native());
  std::error_code failure;
  fs::copy_file(system_name(from), system_name(to), fs::copy_options::overwrite_existing, failure);
  check(failure, from);
}

void make_executable(const Path& file) {
  struct stat status {};
  if (::stat(system_name(file), &status) != 0) throw OsError(errno, file.string());
  const mode_t runnable = status.st_mode | ((status.st_mode & 0444) >> 2);
  if (::chmod(system_name(file), runnable) != 0) throw OsError(errno, file.string());
}

bool is_executable(const Path& file) noexcept {
  struct stat status {};
  return ::stat(system_name(file), &status) == 0 && S_ISREG(status.st_mode) &&
         (status.st_mode & 0111) != 0;
}

bool remove_file(const Path& path) {
  if (::unlink(system_name(path)) == 0) return true;
  if (errno == ENOENT) return false;
  throw OsError(errno, path.string());
}

void remove_tree(const Path& path) {
  std::error_code failure;
  fs::remove_all(system_name(path), failure);
  check(failure, path);
}

void flush_folder(const Path& folder) { File(folder, File::Mode::Read).flush_to_disk(); }

std::optional<Path> canonical_path(const Path& path) {
  if (path.native().find('\0') != std::string::npos) return std::nullopt;
  std::error_code failure;
  Path canonical = fs::canonical(path, failure);
  if (failure) return std::nullopt;
  return canonical;
}

std::string path_key(const Path& path) {
  std::string key = path.lexically_normal().string();
  if (key.size() > 1 && key.back() == '/') key.pop_back();
  return key;
}

}  // namespace velmor::platform
