/*
 * Checks that quotes, backslashes and control characters are escaped while é stays as it is.
 */
#include "core/text/text.h"
#include "support/support.h"

namespace velmor {
namespace {

TEST(DebugQuoted, EscapesWhatCouldBeMistakenForTheMessage) {
  EXPECT_EQ(debug_quoted("grand live"), R"("grand live")");
  EXPECT_EQ(debug_quoted("a\"b\\c"), R"("a\"b\\c")");
  // The explicit length keeps the NUL in the text.
  EXPECT_EQ(debug_quoted(std::string("\t\r\n\0", 4)), R"("\t\r\n\0")");
  EXPECT_EQ(debug_quoted("\x1b\xC3\xA9"), "\"\\u{1b}\xC3\xA9\"");
}

}  // namespace
}  // namespace velmor
