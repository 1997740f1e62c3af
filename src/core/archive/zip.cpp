/*
 * Writes and reads ZIP archives in memory through libzip. zip_write builds an archive from a map,
 * zip_read turns one back into a map and passes over entries that fail, and ZipReader works by
 * index and throws instead. Ownership is the delicate part: libzip takes over sources and archives
 * at certain calls, and the smart pointers must let go exactly then. A source does not copy the
 * bytes it is made over, so they must stay alive and unchanged while it is in use.
 */
#include "core/archive/zip.h"

#include <zip.h>

#include <array>
#include <memory>

#include "core/error.h"

namespace velmor {
namespace {

using Source = std::unique_ptr<zip_source_t, decltype(&zip_source_free)>;
using Archive = std::unique_ptr<zip_t, decltype(&zip_discard)>;

constexpr time_t kEntryTime = 946'728'000;  // 2000-01-01, noon

void require(bool worked) {
  if (!worked) throw runtime_error("the archive could not be written");
}

// The 0 tells libzip not to free the buffer, which still belongs to the caller.
Source source_over(std::string_view bytes) {
  return {zip_source_buffer_create(bytes.data(), bytes.size(), 0, nullptr), &zip_source_free};
}

// The archive takes a reference of its own to the source.
Archive open_archive(const Source& source, int flags) {
  Archive archive(source ? zip_open_from_source(source.get(), flags, nullptr) : nullptr,
                  &zip_discard);
  // A successful open hands the caller's reference to the archive. This extra one lets Source and
  // Archive each drop their own, and lets zip_write read its target after the archive is gone.
  if (archive) zip_source_keep(source.get());
  return archive;
}

// Nothing when a read fails, as it does at the end of an entry whose checksum is wrong.
template <class Read>
std::optional<std::string> read_all(const Read& read) {
  std::string bytes;
  std::array<char, 65536> buffer;
  for (;;) {
    const zip_int64_t got = read(buffer.data(), buffer.size());
    if (got < 0) return std::nullopt;
    if (got == 0) return bytes;
    bytes.append(buffer.data(), static_cast<size_t>(got));
  }
}

std::optional<std::string> read_entry(zip_t* archive, zip_uint64_t index) {
  const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen_index(archive, index, 0),
                                                                &zip_fclose);
  if (!file) return std::nullopt;
  return read_all([&](char* into, size_t size) { return zip_fread(file.get(), into, size); });
}

}  // namespace

std::string zip_write(const ZipEntries& entries) {
  // Starts empty; libzip puts the finished archive into it on closing.
  const Source target = source_over({});
  Archive archive = open_archive(target, ZIP_TRUNCATE);
  require(archive != nullptr);
  for (const auto& [name, content] : entries) {
    if (name.ends_with('/')) {
      const zip_int64_t index = zip_dir_add(archive.get(), name.c_str(), ZIP_FL_ENC_UTF_8);
      require(index >= 0);
      // Without a fixed time the entry would carry the clock's, and the same entries would give
      // different bytes on each run.
      zip_file_set_mtime(archive.get(), static_cast<zip_uint64_t>(index), kEntryTime, 0);
      continue;
    }
    Source source = source_over(content);
    const zip_int64_t index =
        zip_file_add(archive.get(), name.c_str(), source.get(), ZIP_FL_ENC_UTF_8);
    require(index >= 0);
    // After a successful add the archive owns the source, and freeing it here as well would free
    // it twice. The check comes first, so that after a failed add the Source still frees it.
    source.release();
    zip_file_set_mtime(archive.get(), static_cast<zip_uint64_t>(index), kEntryTime, 0);
  }
  // The contents are read and packed only at this point, so they must live until here. A
  // successful close also frees the archive, hence the release after it; a failed one leaves it to
  // zip_discard.
  require(zip_close(archive.get()) == 0);
  archive.release();

  require(zip_source_open(target.get()) == 0);
  auto bytes =
      read_all([&](char* into, size_t size) { return zip_source_read(target.get(), into, size); });
  zip_source_close(target.get());
  require(bytes.has_value());
  return std::move(*bytes);
}

std::optional<ZipEntries> zip_read(std::string_view bytes) {
  const Source source = source_over(bytes);
  const Archive archive = open_archive(source, ZIP_RDONLY);
  if (!archive) return std::nullopt;

  ZipEntries entries;
  const auto count = static_cast<zip_uint64_t>(zip_get_num_entries(archive.get(), 0));
  for (zip_uint64_t index = 0; index < count; ++index) {
    const char* name = zip_get_name(archive.get(), index, 0);
    auto content = read_entry(archive.get(), index);
    if (name != nullptr && content) entries.emplace(name, std::move(*content));
  }
  return entries;
}

// Members are destroyed in reverse order, so the archive goes before this struct's own reference
// to the source.
struct ZipReader::Open {
  Source source;
  Archive archive;
};

namespace {

[[noreturn]] void zip_fail(zip_error_t* error) {
  const std::string text = zip_error_strerror(error);
  throw Error("ZipError", text);
}

[[noreturn]] void zip_fail(zip_t* archive) { zip_fail(zip_get_error(archive)); }

}  // namespace

ZipReader::ZipReader(std::string_view archive)
    : open_(std::make_unique<Open>(Open{source_over(archive), Archive(nullptr, &zip_discard)})) {
  zip_error_t error;
  zip_error_init(&error);
  if (!open_->source) zip_fail(&error);
  open_->archive.reset(zip_open_from_source(open_->source.get(), ZIP_RDONLY, &error));
  if (!open_->archive) {
    // Copied before zip_error_fini, which may free the text that the pointer leads to.
    const std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    throw Error("ZipError", text);
  }
  // Needed only after a successful open, which took over the reference that open_->source still
  // counts as its own.
  zip_source_keep(open_->source.get());
  zip_error_fini(&error);
}

// Defaulted here, where Open is a complete type, because unique_ptr must know it to delete it.
ZipReader::ZipReader(ZipReader&&) noexcept = default;
ZipReader::~ZipReader() = default;

size_t ZipReader::size() const {
  return static_cast<size_t>(zip_get_num_entries(open_->archive.get(), 0));
}

std::string ZipReader::name(size_t index) const {
  // The raw form returns the name without converting its encoding, and find matches names in that
  // same form.
  const char* name = zip_get_name(open_->archive.get(), index, ZIP_FL_ENC_RAW);
  if (name == nullptr) zip_fail(open_->archive.get());
  return name;
}

std::string ZipReader::read(size_t index) const {
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(open_->archive.get(), index, 0, &stat) != 0) zip_fail(open_->archive.get());
  const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(
      zip_fopen_index(open_->archive.get(), index, 0), &zip_fclose);
  if (!file) zip_fail(open_->archive.get());
  // The size that the archive declares is not trusted with memory: a few bytes can claim gigabytes.
  auto content =
      read_all([&](char* into, size_t size) { return zip_fread(file.get(), into, size); });
  // A failed read is recorded on the open entry rather than on the archive, so the text is taken
  // from there.
  if (!content) zip_fail(zip_file_get_error(file.get()));
  return std::move(*content);
}

std::optional<size_t> ZipReader::find(std::string_view name) const {
  // The copy supplies the closing zero byte, which a string_view need not have.
  const zip_int64_t index =
      zip_name_locate(open_->archive.get(), std::string(name).c_str(), ZIP_FL_ENC_RAW);
  if (index < 0) return std::nullopt;
  return static_cast<size_t>(index);
}

}  // namespace velmor
