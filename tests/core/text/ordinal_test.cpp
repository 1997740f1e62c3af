/*
 * Checks that the last two digits decide first: 11 and 112 take th, while 21 takes st.
 */
#include "core/text/ordinal.h"

#include "support/support.h"

namespace velmor {
namespace {

TEST(Ordinal, TheTeensAreTheException) {
  std::vector<std::string> texts;
  for (const i64 number : {1, 2, 3, 4, 10, 11, 13, 21, 112}) texts.push_back(ordinal_text(number));
  EXPECT_EQ(join(texts, " "), "1st 2nd 3rd 4th 10th 11th 13th 21st 112th");
}

}  // namespace
}  // namespace velmor
