/*
 * Checks three text helpers with tables of inputs and expected results: one finds an integer in
 * free text, one reduces a name to a lookup key, and one brings a title into a comparable form.
 * The key drops blanks and punctuation, whereas the title form keeps words apart.
 */
#include "engines/policy_tables/events/event_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace velmor::engines {
namespace {

// The number ends at the first character that is no digit, so "12-3" gives 12, and "--3" uses just
// the nearer minus. A run too long for 64 bits gives no number.
TEST(FirstIntInText, TakesTheFirstRunWithItsMinusSign) {
  const struct {
    std::string text;
    std::optional<i64> number;
  } cases[] = {
      {"abc-12x7", -12},
      {"+5", 5},
      {"1.5", 1},
      {"--3", -3},
      {"12-3", 12},
      {std::string(20, '9'), std::nullopt},
      {"no digits", std::nullopt},
      {"-", std::nullopt},
  };
  for (const auto& [text, number] : cases) EXPECT_EQ(first_int_in_text(text), number) << text;
}

TEST(EventNameKey, KeepsLettersNumbersAndUnderscoreInLowerCase) {
  // "\\n" here is a backslash followed by the letter n, and the pair is dropped together, as with
  // "\\t". Before another letter the backslash alone goes, so the x of "A\\xB" stays.
  const struct {
    std::string text;
    std::string key;
  } cases[] = {
      {"", ""},
      {"Hello, World!\\nNew", "helloworldnew"},
      {"\\\\n", ""},
      {"A\\tB", "ab"},
      {"Tail\\", "tail"},
      {"A\\xB", "axb"},
      {"snake_Case 2", "snake_case2"},
      {"Ärger ½ \u30C1\u30E3\u30FC\u30E0", "ärger½\u30C1\u30E3\u30FC\u30E0"},
      {"!?..", ""},
  };
  for (const auto& [text, key] : cases) EXPECT_EQ(event_name_key(text), key) << text;
}

// Sharp s becomes "ss", yet a capital sigma ending a word becomes the final form, which plain case
// folding would not give.
TEST(EventTitleNorm, MakesPunctuationPlainAndFoldsBlanks) {
  const struct {
    std::string text;
    std::string norm;
  } cases[] = {
      {"Tycho\u2019s\u3000Radiance\u2606", "tycho's radiance"},
      {"Two\\nWords", "two words"},
      {"Stra\u00DFe", "strasse"},
      {"\u266A", ""},
      {"  Many \t\r\n blanks  ", "many blanks"},
      {"\uFF08Full\uFF09\uFF01\uFF1F", "(full)!?"},
      {"\u0391\u03A3 \u039F\u03A3", "\u03B1\u03C2 \u03BF\u03C2"},
  };
  for (const auto& [text, norm] : cases) EXPECT_EQ(event_title_norm(text), norm) << text;
}

}  // namespace
}  // namespace velmor::engines
