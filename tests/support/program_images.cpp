/*
 * Builds a small ELF image in memory by writing header fields, a version note and section entries
 * at fixed offsets into a zeroed string.
 */
#include "support/program_images.h"

#include "platform/program_version.h"

namespace velmor {

// Overwrites in place and does not grow `bytes`, so the range must already exist: 0x100 in 2 bytes
// becomes 00 01.
void bytes_put(std::string& bytes, size_t offset, u64 value, size_t width) {
  for (size_t index = 0; index < width; ++index) {
    bytes[offset + index] = static_cast<char>((value >> (8 * index)) & 0xFF);
  }
}

std::string made_up_elf(std::string_view version) {
  std::string bytes(0x1C0, '\0');
  // The literal is split because "\x7fE" would read E as another hex digit.
  bytes.replace(0, 4,
                "\x7f"
                "ELF");
  bytes[4] = 2;
  bytes[5] = 1;
  bytes_put(bytes, 0x28, 0x100, 8);
  bytes_put(bytes, 0x3A, 64, 2);
  bytes_put(bytes, 0x3C, 3, 2);
  bytes_put(bytes, 0x3E, 2, 2);
  const auto note = platform::version_note(version);
  bytes.replace(0x80, note.size(), std::string_view(note.data(), note.size()));
  // The explicit length keeps the embedded NULs; the two names start at 1 and 17, as passed to
  // `section` below.
  const std::string names("\0.velmor.version\0.shstrtab\0", 27);
  bytes.replace(0xC0, names.size(), names);
  const auto section = [&](size_t index, u32 name, u64 offset, u64 size) {
    bytes_put(bytes, 0x100 + index * 64, name, 4);
    bytes_put(bytes, 0x100 + index * 64 + 0x18, offset, 8);
    bytes_put(bytes, 0x100 + index * 64 + 0x20, size, 8);
  };
  section(1, 1, 0x80, note.size());
  section(2, 17, 0xC0, names.size());
  return bytes;
}

}  // namespace velmor
