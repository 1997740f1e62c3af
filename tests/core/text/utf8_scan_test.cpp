#include "core/text/text.h"
#include "core/text/unicode.h"
#include "support/support.h"

namespace velmor {
namespace {

// Long texts go through eight bytes at a time; these put every kind of byte at every place in a
// word, and past the point where the counts of a long text are summed.
TEST(Utf8Scan, CountsCharactersOfLongMixedTextsAtEveryAlignment) {
  for (const std::string_view unit : {"a", "\u00e9", "\u3042", "\U0001F600", "ab\u00e9"}) {
    for (const size_t repeats : {1, 7, 300, 1000}) {
      for (const std::string_view lead : {"", "x", "xyz", "1234567"}) {
        std::string text(lead);
        for (size_t i = 0; i < repeats; ++i) text += unit;
        const size_t per_unit = utf8_decode(unit).size();
        EXPECT_EQ(char_count(text), lead.size() + repeats * per_unit) << text.size();
        EXPECT_FALSE(utf8_first_fault(text)) << text.size();
      }
    }
  }
}

TEST(Utf8Scan, FindsTheFirstFaultAfterAnyRunOfAscii) {
  for (const size_t before : {0, 3, 8, 13, 64, 1001}) {
    for (const std::string_view fault : {"\xff", "\xc3", "\xe3\x81"}) {
      std::string text = std::string(before, 'a') + std::string(fault) + "tail of plain text";
      const auto found = utf8_first_fault(text);
      ASSERT_TRUE(found) << before;
      EXPECT_EQ(found->offset, before);
      EXPECT_FALSE(found->cut_short);

      text.resize(before + fault.size());
      EXPECT_EQ(utf8_first_fault(text)->cut_short, fault != "\xff") << before;
    }
  }
}

}  // namespace
}  // namespace velmor
