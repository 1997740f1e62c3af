// ZIP archives held in memory.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace velmor {

// From an entry's name to its content.
using ZipEntries = std::map<std::string, std::string>;

// The same entries always give the same bytes. A name that ends with "/" is a folder.
std::string zip_write(const ZipEntries& entries);
// Nothing when the bytes are no archive. An entry that is damaged is left out.
std::optional<ZipEntries> zip_read(std::string_view archive);

// An archive read entry by entry, in its own order, names as stored. Every failure throws Error
// ("ZipError") with the ZIP reader's own text. The bytes must outlive the reader.
class ZipReader {
 public:
  explicit ZipReader(std::string_view archive);
  ZipReader(ZipReader&&) noexcept;
  ~ZipReader();

  size_t size() const;
  std::string name(size_t index) const;
  // The whole content, its checksum tested.
  std::string read(size_t index) const;
  // The entry of exactly that name.
  std::optional<size_t> find(std::string_view name) const;

 private:
  struct Open;
  std::unique_ptr<Open> open_;
};

}  // namespace velmor
