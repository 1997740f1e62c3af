/*
 * Checks that a signature block is located from the trailer that ends a file, and that a runnable
 * program is told by its first bytes.
 */
#include "platform/signature_block.h"

#include "support/support.h"

namespace velmor::platform {
namespace {

TEST(SignatureBlock, IsFoundOnlyByATrailerAtTheVeryEnd) {
  // The literal is split because a hex escape takes in every hex digit after it, and the E of ELF
  // is one.
  const std::string program =
      "\x7F"
      "ELF program bytes";
  const std::string block = "BLOCK";
  const std::string signed_file = program + block + signature_trailer(block.size());

  const SignatureBlockPlace place = signature_block_place(signed_file, signed_file.size());
  EXPECT_EQ(place.trailer, SignatureTrailer::Present);
  EXPECT_EQ(signed_file.substr(place.offset, place.size), block);
  EXPECT_EQ(place.offset, program.size());

  EXPECT_EQ(signature_block_place(program, program.size()).trailer, SignatureTrailer::Absent);
  // One byte after the trailer makes it absent, not damaged.
  EXPECT_EQ(signature_block_place(signed_file + "x", signed_file.size() + 1).trailer,
            SignatureTrailer::Absent);
  EXPECT_EQ(signature_block_place("", 0).trailer, SignatureTrailer::Absent);
  // A length beyond the file, or none at all.
  const std::string too_long = "ab" + signature_trailer(3);
  // Only two bytes stand before a trailer that claims three, so the block would begin before the
  // file does.
  EXPECT_EQ(signature_block_place(too_long, too_long.size()).trailer, SignatureTrailer::Damaged);
  const std::string empty = "ab" + signature_trailer(0);
  EXPECT_EQ(signature_block_place(empty, empty.size()).trailer, SignatureTrailer::Damaged);
}

TEST(ProgramImage, StartsWithTheMagicOfARunnableProgram) {
  EXPECT_TRUE(is_program_image("MZ\x90"));
  EXPECT_TRUE(
      is_program_image("\x7F"
                       "ELF\x02"));
  EXPECT_FALSE(is_program_image("#!/bin/sh"));
  EXPECT_FALSE(is_program_image(""));
}

}  // namespace
}  // namespace velmor::platform
