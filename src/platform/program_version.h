// Which version a program file says it is. A Windows program carries it in its version resource;
// on systems whose programs have none, the build puts a note of ours in a section of its own: the
// magic, then the version text padded with zero bytes. Both readers are pure walks over the bytes.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/types.h"

namespace velmor::platform {

inline constexpr std::string_view kVersionNoteMagic = "VLMVER01";
inline constexpr size_t kVersionNoteTextSize = 32;
inline constexpr size_t kVersionNoteSize = 40;  // the magic and the text

struct FileVersion {
  u16 major = 0;
  u16 minor = 0;
  u16 build = 0;
  u16 revision = 0;
};

// Exactly `length` bytes at `offset`, or nothing.
using ReadAt = std::function<std::optional<std::string>(u64 offset, u64 length)>;

// The fixed file information of a PE image's version resource.
std::optional<FileVersion> pe_file_version(const ReadAt& read);
// Where an ELF image keeps the version note: the file offset of the note's text.
std::optional<u64> elf_version_note_offset(const ReadAt& read);
// The note's version, "5.7.3" or "5.7.3.1".
std::optional<FileVersion> elf_file_version(const ReadAt& read);

// Of a program file of either kind; nothing when it cannot be read or says no version.
std::optional<FileVersion> program_file_version(const Path& path);

// The program's bytes with the note's version replaced; throws ValueError when it has no note.
std::string program_version_stamp(std::string program, std::string_view version);

// The note that a build carries of its own version.
constexpr std::array<char, kVersionNoteSize> version_note(std::string_view version) {
  std::array<char, kVersionNoteSize> note{};
  for (size_t index = 0; index < kVersionNoteMagic.size(); ++index) {
    note[index] = kVersionNoteMagic[index];
  }
  for (size_t index = 0; index < version.size() && index < kVersionNoteTextSize; ++index) {
    note[kVersionNoteMagic.size() + index] = version[index];
  }
  return note;
}

}  // namespace velmor::platform
