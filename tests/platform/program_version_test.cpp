#include "platform/program_version.h"

#include "support/support.h"

namespace velmor::platform {
namespace {

void put(std::string& bytes, size_t offset, u64 value, size_t width) {
  for (size_t index = 0; index < width; ++index) {
    bytes[offset + index] = static_cast<char>((value >> (8 * index)) & 0xFF);
  }
}

ReadAt reader(const std::string& bytes) {
  return [&bytes](u64 offset, u64 length) -> std::optional<std::string> {
    if (offset > bytes.size() || bytes.size() - offset < length) return std::nullopt;
    return bytes.substr(offset, length);
  };
}

// A 64-bit PE image with one section that holds a version resource of 5.7.4.1.
std::string made_up_pe(u16 optional_size = 240) {
  std::string bytes(0x600, '\0');
  bytes.replace(0, 2, "MZ");
  put(bytes, 60, 64, 4);
  bytes.replace(64, 4, std::string("PE\0\0", 4));
  put(bytes, 64 + 6, 1, 2);
  put(bytes, 64 + 20, optional_size, 2);
  const size_t optional = 88;
  put(bytes, optional, 0x20B, 2);
  put(bytes, optional + 108, 16, 4);
  put(bytes, optional + 128, 0x1000, 4);
  const size_t section = optional + optional_size;
  put(bytes, section + 8, 0x200, 4);
  put(bytes, section + 12, 0x1000, 4);
  put(bytes, section + 16, 0x200, 4);
  put(bytes, section + 20, 0x400, 4);
  const size_t base = 0x400;
  const auto directory = [&](size_t at, u32 id, u32 offset) {
    put(bytes, base + at + 14, 1, 2);
    put(bytes, base + at + 16, id, 4);
    put(bytes, base + at + 20, offset, 4);
  };
  directory(0, 16, 0x80000000 | 0x18);
  directory(0x18, 1, 0x80000000 | 0x30);
  directory(0x30, 0x409, 0x48);
  put(bytes, base + 0x48, 0x1000 + 0x60, 4);
  put(bytes, base + 0x48 + 4, 0x80, 4);
  put(bytes, base + 0x60 + 40, 0xFEEF04BD, 4);
  put(bytes, base + 0x60 + 48, (5U << 16) | 7, 4);
  put(bytes, base + 0x60 + 52, (4U << 16) | 1, 4);
  return bytes;
}

// A 64-bit ELF image whose only sections are the version note and the section names.
std::string made_up_elf(std::string_view version) {
  std::string bytes(0x1C0, '\0');
  bytes.replace(0, 4,
                "\x7f"
                "ELF");
  bytes[4] = 2;
  bytes[5] = 1;
  put(bytes, 0x28, 0x100, 8);
  put(bytes, 0x3A, 64, 2);
  put(bytes, 0x3C, 3, 2);
  put(bytes, 0x3E, 2, 2);
  const auto note = version_note(version);
  bytes.replace(0x80, note.size(), std::string_view(note.data(), note.size()));
  const std::string names("\0.velmor.version\0.shstrtab\0", 27);
  bytes.replace(0xC0, names.size(), names);
  const auto section = [&](size_t index, u32 name, u64 offset, u64 size) {
    put(bytes, 0x100 + index * 64, name, 4);
    put(bytes, 0x100 + index * 64 + 0x18, offset, 8);
    put(bytes, 0x100 + index * 64 + 0x20, size, 8);
  };
  section(1, 1, 0x80, note.size());
  section(2, 17, 0xC0, names.size());
  return bytes;
}

TEST(ProgramVersion, ReadsThePeVersionResource) {
  const auto version = pe_file_version(reader(made_up_pe()));
  ASSERT_TRUE(version);
  EXPECT_EQ(version->major, 5);
  EXPECT_EQ(version->minor, 7);
  EXPECT_EQ(version->build, 4);
  EXPECT_EQ(version->revision, 1);
  // An optional header too short to hold the resource entry says no version.
  EXPECT_FALSE(pe_file_version(reader(made_up_pe(131))));
  std::string no_resource = made_up_pe();
  put(no_resource, 88 + 128, 0, 4);
  EXPECT_FALSE(pe_file_version(reader(no_resource)));
  std::string outside = made_up_pe();
  put(outside, 0x400 + 0x48, 0x9000, 4);
  EXPECT_FALSE(pe_file_version(reader(outside)));
}

TEST(ProgramVersion, ReadsAndStampsTheElfNote) {
  const std::string image = made_up_elf("5.7.3");
  EXPECT_EQ(elf_file_version(reader(image))->build, 3);
  const std::string stamped = program_version_stamp(image, "5.7.10");
  EXPECT_EQ(stamped.size(), image.size());
  EXPECT_EQ(elf_file_version(reader(stamped))->build, 10);
  EXPECT_FALSE(elf_file_version(reader(made_up_elf("beta"))));
  EXPECT_THROW(program_version_stamp(made_up_pe(), "5.7.4"), Error);
}

TEST(ProgramVersion, TheBuiltProgramSaysItsOwnVersion) {
  const auto version = program_file_version(built_program("velmor"));
  ASSERT_TRUE(version);
  EXPECT_EQ(version->major, 5);
  EXPECT_EQ(version->minor, 7);
  EXPECT_EQ(version->build, 3);
}

}  // namespace
}  // namespace velmor::platform
