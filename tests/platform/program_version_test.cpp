/*
 * Builds small executable images in memory and checks that a version can be read from them through
 * a callback that serves bytes by offset and length. The PE cases change one part of a good image
 * at a time, so that each refusal has a single cause, while the ELF case rewrites the version in
 * place and reads it back. The last case reads a built program's file, so its expected numbers
 * must change together with the program's version.
 */
#include "platform/program_version.h"

#include "support/program_images.h"
#include "support/support.h"

namespace velmor::platform {
namespace {

// The callable refers to the string and does not copy it, so an image made as a temporary lasts
// only for the full expression that reads it.
ReadAt reader(const std::string& bytes) {
  return [&bytes](u64 offset, u64 length) -> std::optional<std::string> {
    // The length is compared with what is left after the offset, because a sum of the two could
    // wrap around.
    if (offset > bytes.size() || bytes.size() - offset < length) return std::nullopt;
    return bytes.substr(offset, length);
  };
}

// A 64-bit PE image with one section that holds a version resource of 5.7.4.1.
std::string made_up_pe(u16 optional_size = 240) {
  std::string bytes(0x600, '\0');
  bytes.replace(0, 2, "MZ");
  bytes_put(bytes, 60, 64, 4);
  bytes.replace(64, 4, std::string("PE\0\0", 4));
  bytes_put(bytes, 64 + 6, 1, 2);
  bytes_put(bytes, 64 + 20, optional_size, 2);
  const size_t optional = 88;
  bytes_put(bytes, optional, 0x20B, 2);
  bytes_put(bytes, optional + 108, 16, 4);
  bytes_put(bytes, optional + 128, 0x1000, 4);
  const size_t section = optional + optional_size;
  bytes_put(bytes, section + 8, 0x200, 4);
  bytes_put(bytes, section + 12, 0x1000, 4);
  bytes_put(bytes, section + 16, 0x200, 4);
  bytes_put(bytes, section + 20, 0x400, 4);
  const size_t base = 0x400;
  // Writes a directory with a single entry. The high bit in its offset leads to a further
  // directory; the third call leaves it out and so leads to the data entry at 0x48.
  const auto directory = [&](size_t at, u32 id, u32 offset) {
    bytes_put(bytes, base + at + 14, 1, 2);
    bytes_put(bytes, base + at + 16, id, 4);
    bytes_put(bytes, base + at + 20, offset, 4);
  };
  directory(0, 16, 0x80000000 | 0x18);
  directory(0x18, 1, 0x80000000 | 0x30);
  directory(0x30, 0x409, 0x48);
  // The data entry holds a memory address: 0x1060 lies 0x60 into the section, which is 0x460 in
  // the file.
  bytes_put(bytes, base + 0x48, 0x1000 + 0x60, 4);
  bytes_put(bytes, base + 0x48 + 4, 0x80, 4);
  bytes_put(bytes, base + 0x60 + 40, 0xFEEF04BD, 4);
  bytes_put(bytes, base + 0x60 + 48, (5U << 16) | 7, 4);
  bytes_put(bytes, base + 0x60 + 52, (4U << 16) | 1, 4);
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
  bytes_put(no_resource, 88 + 128, 0, 4);
  EXPECT_FALSE(pe_file_version(reader(no_resource)));
  std::string outside = made_up_pe();
  // The section covers 0x1000 up to 0x1200, so 0x9000 belongs to no section.
  bytes_put(outside, 0x400 + 0x48, 0x9000, 4);
  EXPECT_FALSE(pe_file_version(reader(outside)));
}

TEST(ProgramVersion, ReadsAndStampsTheElfNote) {
  const std::string image = made_up_elf("5.7.3");
  EXPECT_EQ(elf_file_version(reader(image))->build, 3);
  // The new version is one character longer than the old one, yet the file must keep its size.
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
