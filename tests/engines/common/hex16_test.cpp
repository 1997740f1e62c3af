/*
 * Checks that a 16-digit lower-case hex key is found after a keyword in a header line, and that
 * eight bytes are written in that form.
 */
#include "engines/common/hex16.h"

#include <gtest/gtest.h>

namespace velmor::engines {
namespace {

TEST(HeaderHex16, ReadsTheWholeWordAfterTheKeyword) {
  struct Case {
    std::string_view line;
    std::optional<std::string> key;
  };
  // Keyword and key must both be whole words: brackets and tabs may border them, but a letter
  // before or a 17th digit spoils the match.
  const Case cases[] = {
      {"# cards key 0123456789abcdef built", "0123456789abcdef"},
      {"key (0123456789abcdef)", "0123456789abcdef"},
      {"key 0123456789ABCDEF", std::nullopt},
      {"key 0123456789abcde", std::nullopt},
      {"key 0123456789abcdef0", std::nullopt},
      {"key 01234567 89abcdef", std::nullopt},
      {"monkey 0123456789abcdef", std::nullopt},
      {"sha256 0123456789abcdef key", std::nullopt},
      {"  key\t0123456789abcdef  ", "0123456789abcdef"},
  };
  for (const Case& row : cases) EXPECT_EQ(header_hex16_after(row.line, "key"), row.key) << row.line;
  EXPECT_EQ(header_hex16_after("sha256 fedcba9876543210 key x", "sha256"), "fedcba9876543210");
}

TEST(Hex16OfBytes, WritesEachByteAsTwoLowerCaseDigits) {
  // Small bytes keep their leading zero, and bytes from 0x80 up must not be sign-extended.
  EXPECT_EQ(hex16_of_bytes({0x00, 0x01, 0xab, 0xff, 0x10, 0x20, 0x7f, 0x80}), "0001abff10207f80");
}

}  // namespace
}  // namespace velmor::engines
