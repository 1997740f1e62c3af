/*
 * Checks the strict parser through the value or error text it returns, then the number and text
 * forms that go with it. A failed parse is told by its message and position, a good one by an
 * empty error. The last test turns to writing: floats alone first, then a whole object in the
 * tight style.
 */
#include "core/json/strict_json.h"

#include "core/json/json.h"
#include "support/support.h"

namespace velmor {
namespace {

TEST(StrictJson, RefusesWhatTheStandardDoesNotAllowAndSaysWhere) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"{} x", "trailing characters at line 1 column 4"},
      {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
      {"[NaN]", "expected value at line 1 column 2"},
      {"{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"{\n  \"a\": 1,\n  x}", "key must be a string at line 3 column 3"},
      {"[1, 2", "EOF while parsing a list at line 1 column 5"},
      {"\"\\q\"", "invalid escape at line 1 column 3"},
      {"\"a\nb\"",
       "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
      {"01", "trailing characters at line 1 column 2"},
      {"1e999", "number out of range at line 1 column 5"},
  };
  for (const auto& [text, error] : cases) EXPECT_EQ(strict_json_parse(text).error(), error) << text;

  EXPECT_EQ(strict_json_parse(std::string(128, '[') + std::string(128, ']')).error(), "");
  // The limit is 128 levels, so the 129th opening bracket is the one refused.
  EXPECT_EQ(strict_json_parse(std::string(129, '[') + std::string(129, ']')).error(),
            "recursion limit exceeded at line 1 column 129");
}

TEST(StrictJson, ReadsNumbersAndTextsExactly) {
  const auto value =
      strict_json_parse(R"( {"big": 18446744073709551615, "neg": -9223372036854775808,
      "huge": 123456789012345678901234567890, "text": "\u00e9\ud83d\ude00\/"} )");
  ASSERT_TRUE(value) << value.error();
  EXPECT_EQ((*value)["big"].as_uint(), 18446744073709551615ULL);
  EXPECT_EQ((*value)["neg"].as_int(), INT64_MIN);
  // Thirty digits do not fit in 64 bits, so this one becomes a float, while the two limits above
  // stay exact integers.
  EXPECT_TRUE((*value)["huge"].is_float());
  // The surrogate pair joins into one character of four UTF-8 bytes.
  EXPECT_EQ((*value)["text"], "\xC3\xA9\xF0\x9F\x98\x80/");
}

TEST(ShortestFloatText, IsPlainBetweenATenThousandthAndTenToTheSixteenth) {
  // The lower switch lies between 1e-6 and 0.00001, the upper between 1e15 and 1e16. A whole
  // number in plain form keeps its ".0", which marks it as a float.
  const std::pair<double, std::string_view> cases[] = {
      {12.5, "12.5"},     {3.0, "3.0"},
      {1e-6, "1e-6"},     {0.00001, "0.00001"},
      {1e16, "1e16"},     {1e15, "1000000000000000.0"},
      {1.5e20, "1.5e20"}, {-0.25, "-0.25"},
      {0.0, "0.0"},       {0.1 + 0.2, "0.30000000000000004"}};
  for (const auto& [number, text] : cases) EXPECT_EQ(shortest_float_text(number), text) << text;
  EXPECT_EQ(json_dumps(DynObject{{"a", 1.0}, {"b", DynArray{1, -2}}, {"c", "\"\x01"}}, kJsonTight),
            R"({"a":1.0,"b":[1,-2],"c":"\"\u0001"})");
}

}  // namespace
}  // namespace velmor
