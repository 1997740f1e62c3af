#include "platform/program_version.h"

#include <charconv>

#include "platform/error.h"

namespace velmor::platform {
namespace {

// A read longer than this is no part of a version look-up.
constexpr u64 kLongestRead = u64{1} << 20;
constexpr u32 kVersionResourceType = 16;
constexpr u32 kFixedInfoSignature = 0xFEEF04BD;
constexpr u32 kSubdirectoryBit = 0x80000000;
constexpr size_t kLongestVersionData = 256;
constexpr u16 kPe32Magic = 0x10B;
constexpr u16 kPe32PlusMagic = 0x20B;
constexpr std::string_view kElfMagic =
    "\x7f"
    "ELF";
constexpr std::string_view kNoteSection = ".velmor.version";

u64 little_endian(std::string_view bytes, size_t offset, size_t width) {
  u64 value = 0;
  for (size_t index = width; index-- > 0;) {
    value = (value << 8) | static_cast<unsigned char>(bytes[offset + index]);
  }
  return value;
}
u16 u16_at(std::string_view bytes, size_t offset) {
  return static_cast<u16>(little_endian(bytes, offset, 2));
}
u32 u32_at(std::string_view bytes, size_t offset) {
  return static_cast<u32>(little_endian(bytes, offset, 4));
}

struct Section {
  u32 virtual_size, virtual_address, raw_size, raw_pointer;
};

std::optional<u64> rva_to_offset(const std::vector<Section>& sections, u32 rva) {
  for (const Section& section : sections) {
    const u32 span = std::max(section.virtual_size, section.raw_size);
    if (section.virtual_address <= rva && rva - section.virtual_address < span) {
      return u64{rva} - section.virtual_address + section.raw_pointer;
    }
  }
  return std::nullopt;
}

// The offset field of the entry that a resource directory at `at` holds first (or, in the root,
// of the version type).
std::optional<u32> directory_entry(const ReadAt& read, u64 at, std::optional<u32> wanted_id) {
  const auto header = read(at, 16);
  if (!header) return std::nullopt;
  const u32 count = u32{u16_at(*header, 12)} + u16_at(*header, 14);
  if (count < 1 || count > 4096) return std::nullopt;
  const auto entries = read(at + 16, u64{count} * 8);
  if (!entries) return std::nullopt;
  for (u32 index = 0; index < count; ++index) {
    if (!wanted_id || u32_at(*entries, index * 8) == *wanted_id) {
      return u32_at(*entries, index * 8 + 4);
    }
  }
  return std::nullopt;
}

std::optional<FileVersion> version_text_parse(std::string_view text) {
  std::array<u16, 4> parts{};
  size_t count = 0;
  const char* cursor = text.data();
  const char* end = text.data() + text.size();
  while (count < parts.size()) {
    const auto [next, failure] = std::from_chars(cursor, end, parts[count]);
    if (failure != std::errc()) return std::nullopt;
    ++count;
    cursor = next;
    if (cursor == end) break;
    if (*cursor != '.') return std::nullopt;
    ++cursor;
  }
  if (cursor != end || count < 3) return std::nullopt;
  return FileVersion{parts[0], parts[1], parts[2], parts[3]};
}

ReadAt reader_of_file(const File& file) {
  return [&file](u64 offset, u64 length) -> std::optional<std::string> {
    if (length > kLongestRead) return std::nullopt;
    try {
      std::string bytes = file.read_at(offset, static_cast<size_t>(length));
      if (bytes.size() != length) return std::nullopt;
      return bytes;
    } catch (const Error&) {
      return std::nullopt;
    }
  };
}

ReadAt reader_of_bytes(std::string_view bytes) {
  return [bytes](u64 offset, u64 length) -> std::optional<std::string> {
    if (length > kLongestRead || offset > bytes.size() || bytes.size() - offset < length) {
      return std::nullopt;
    }
    return std::string(bytes.substr(offset, length));
  };
}

}  // namespace

std::optional<FileVersion> pe_file_version(const ReadAt& read) {
  const auto dos = read(0, 64);
  if (!dos || !dos->starts_with("MZ")) return std::nullopt;
  const u64 pe = u32_at(*dos, 60);
  const auto header = read(pe, 24);
  if (!header || header->substr(0, 4) != std::string_view("PE\0\0", 4)) return std::nullopt;
  const u16 section_count = u16_at(*header, 6);
  const u16 optional_size = u16_at(*header, 20);
  if (optional_size < 2) return std::nullopt;
  const auto optional = read(pe + 24, optional_size);
  if (!optional) return std::nullopt;
  const u16 magic = u16_at(*optional, 0);
  if (magic != kPe32Magic && magic != kPe32PlusMagic) return std::nullopt;
  const size_t resource_at = magic == kPe32Magic ? 112 : 128;
  const size_t count_at = magic == kPe32Magic ? 92 : 108;
  if (optional->size() < count_at + 4 || u32_at(*optional, count_at) < 3 ||
      optional->size() < resource_at + 8) {
    return std::nullopt;
  }
  const u32 resource_rva = u32_at(*optional, resource_at);
  if (resource_rva == 0) return std::nullopt;

  const auto table = read(pe + 24 + optional_size, u64{section_count} * 40);
  if (!table) return std::nullopt;
  std::vector<Section> sections;
  for (size_t index = 0; index < section_count; ++index) {
    const size_t at = index * 40;
    sections.push_back({u32_at(*table, at + 8), u32_at(*table, at + 12), u32_at(*table, at + 16),
                        u32_at(*table, at + 20)});
  }
  const auto base = rva_to_offset(sections, resource_rva);
  if (!base) return std::nullopt;

  const auto type = directory_entry(read, *base, kVersionResourceType);
  if (!type || !(*type & kSubdirectoryBit)) return std::nullopt;
  const auto name = directory_entry(read, *base + (*type & ~kSubdirectoryBit), std::nullopt);
  if (!name || !(*name & kSubdirectoryBit)) return std::nullopt;
  const auto language = directory_entry(read, *base + (*name & ~kSubdirectoryBit), std::nullopt);
  if (!language || (*language & kSubdirectoryBit)) return std::nullopt;
  const auto data_entry = read(*base + *language, 16);
  if (!data_entry) return std::nullopt;
  const auto data_at = rva_to_offset(sections, u32_at(*data_entry, 0));
  if (!data_at) return std::nullopt;
  const auto data = read(*data_at, std::min<u64>(u32_at(*data_entry, 4), kLongestVersionData));
  if (!data) return std::nullopt;
  for (size_t at = 6; at + 52 <= data->size(); at += 2) {
    if (u32_at(*data, at) != kFixedInfoSignature) continue;
    const u32 high = u32_at(*data, at + 8);
    const u32 low = u32_at(*data, at + 12);
    return FileVersion{static_cast<u16>(high >> 16), static_cast<u16>(high & 0xFFFF),
                       static_cast<u16>(low >> 16), static_cast<u16>(low & 0xFFFF)};
  }
  return std::nullopt;
}

std::optional<u64> elf_version_note_offset(const ReadAt& read) {
  // A 64-bit, little-endian image: the only kind this build makes.
  const auto header = read(0, 64);
  if (!header || !header->starts_with(kElfMagic) || (*header)[4] != 2 || (*header)[5] != 1) {
    return std::nullopt;
  }
  const u64 table_at = little_endian(*header, 0x28, 8);
  const u16 entry_size = u16_at(*header, 0x3A);
  const u16 count = u16_at(*header, 0x3C);
  const u16 names_index = u16_at(*header, 0x3E);
  if (entry_size < 64 || names_index >= count) return std::nullopt;
  const auto table = read(table_at, u64{entry_size} * count);
  if (!table) return std::nullopt;
  const auto field = [&](size_t index, size_t at, size_t width) {
    return little_endian(*table, index * entry_size + at, width);
  };
  const auto names = read(field(names_index, 0x18, 8), field(names_index, 0x20, 8));
  if (!names) return std::nullopt;
  for (size_t index = 0; index < count; ++index) {
    const u64 name_at = field(index, 0, 4);
    if (name_at >= names->size()) continue;
    if (std::string_view(names->c_str() + name_at) != kNoteSection) continue;
    if (field(index, 0x20, 8) < kVersionNoteSize) return std::nullopt;
    const u64 note_at = field(index, 0x18, 8);
    const auto magic = read(note_at, kVersionNoteMagic.size());
    if (!magic || *magic != kVersionNoteMagic) return std::nullopt;
    return note_at + kVersionNoteMagic.size();
  }
  return std::nullopt;
}

std::optional<FileVersion> elf_file_version(const ReadAt& read) {
  const auto at = elf_version_note_offset(read);
  if (!at) return std::nullopt;
  const auto text = read(*at, kVersionNoteTextSize);
  if (!text) return std::nullopt;
  return version_text_parse(std::string_view(text->c_str()));
}

std::optional<FileVersion> program_file_version(const Path& path) {
  try {
    const File file(path, File::Mode::Read);
    const ReadAt read = reader_of_file(file);
    const auto start = read(0, 4);
    if (!start) return std::nullopt;
    return start->starts_with(kElfMagic) ? elf_file_version(read) : pe_file_version(read);
  } catch (const Error&) {
    return std::nullopt;
  }
}

std::string program_version_stamp(std::string program, std::string_view version) {
  const auto at = elf_version_note_offset(reader_of_bytes(program));
  if (!at || version.size() > kVersionNoteTextSize) {
    throw Error("ValueError", "the program carries no version note to stamp");
  }
  std::string text(version);
  text.resize(kVersionNoteTextSize, '\0');
  program.replace(*at, kVersionNoteTextSize, text);
  return program;
}

}  // namespace velmor::platform
