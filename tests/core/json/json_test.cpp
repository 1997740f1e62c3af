// Where the reader departs from Python; the rest is in the oracle test.
#include "core/json/json.h"

#include "support/support.h"

namespace velmor {
namespace {

// The innermost array is empty, so the depth counts bracket pairs: nested(2) is [[]].
std::string nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Positions count characters, not bytes. In the third case é takes two bytes, yet the comma after
// it is reported as char 4, where a byte count would give 5.
TEST(JsonReader, RefusesWithAMessageAndAPositionInCharacters) {
  // The texts are std::string so that the fifth one can hold a NUL: its explicit length of 4 keeps
  // the byte and the bracket behind it. The deepest text fails at its 201st bracket, char 200,
  // while the 200 levels tried after the loop are still read.
  const std::pair<std::string, std::string_view> cases[] = {
      {"", "Expecting value: line 1 column 1 (char 0)"},
      {"\xEF\xBB\xBF{}", "Unexpected UTF-8 BOM (decode using utf-8-sig): line 1 column 1 (char 0)"},
      {"[\"é\",\n ]", "Illegal trailing comma before end of array: line 1 column 5 (char 4)"},
      {"{\"a\":1,}", "Illegal trailing comma before end of object: line 1 column 7 (char 6)"},
      {"\"\\u12", "Invalid \\uXXXX escape: line 1 column 3 (char 2)"},
      {std::string("[1\0]", 4), "Expecting ',' delimiter: line 1 column 3 (char 2)"},
      {nested(100'000),
       "maximum recursion depth exceeded while decoding a JSON array from a unicode string: line 1 "
       "column 201 (char 200)"},
  };
  for (const auto& [text, message] : cases) {
    EXPECT_EQ(error_of([&] { json_loads_value(text); }),
              fmt::format("JSONDecodeError: {}", message));
  }
  EXPECT_TRUE(try_json_loads(nested(200)).has_value());
}

TEST(JsonReader, NarrowsWhatAValueCannotHold) {
  const CapturedLog log;
  // The first number is the largest u64 and stays an integer; one more turns into a double. The
  // lone surrogate and the stray byte each become U+FFFD.
  EXPECT_EQ(json_dumps(
                json_loads_value("[18446744073709551615, 18446744073709551616, \"\\ud800x\xFF\"]")),
            "[18446744073709551615,1.8446744073709552e+19,\"\uFFFDx\uFFFD\"]");
  // The lenient form turns what is not finite into null without a word. The log has to be checked
  // as empty here, before the next read adds its warning.
  EXPECT_EQ(json_text_parse_lenient("[NaN, -Infinity, 1e999]"), "[null, null, null]"_json);
  EXPECT_EQ(log.text(), "");

  // 400 nines exceed the range of a double, so this integer ends as null just like NaN.
  EXPECT_EQ(json_loads_value("[NaN, " + std::string(400, '9') + "]"), "[null, null]"_json);
  EXPECT_TRUE(log.contains("[WARNING] a NaN/Infinity value in a JSON file was read as null"));
}

TEST(JsonReader, TheLenientFormNestsLessDeep) {
  EXPECT_NO_THROW(json_text_parse_lenient(nested(127)));
  EXPECT_THROW(json_text_parse_lenient(nested(128)), JSONDecodeError);
}

TEST(JsonWriter, WritesTextsLongerThanItsBuffer) {
  // Each of the 5000 rows writes over 4100 characters, about 20 MB in all, and its newline puts an
  // escape behind a long plain run.
  const DynValue value =
      DynArray(5000, DynArray{-1234567890123456789, std::string(4100, 'x') + "\n"});
  EXPECT_EQ(json_loads_value(json_dumps(value)), value);
}

// Texts are read and written eight bytes at a time while they are plain; a character that is not
// must be caught wherever in a word it falls.
TEST(JsonText, EscapesAndReadsBackEveryCharacterAtEveryPlace) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"\"", R"(\")"},  {"\\", R"(\\)"},      {"\n", R"(\n)"},      {"\x1f", R"(\u001f)"},
      {"\x7f", "\x7f"}, {"\u00e9", "\u00e9"}, {"\u3042", "\u3042"}, {"~", "~"},
  };
  for (const auto& [character, written] : cases) {
    // Offsets 0 to 16 cover two whole words and the start of a third; the 15 letters behind keep
    // the reader and writer in plain text after the special character.
    for (size_t at = 0; at < 17; ++at) {
      const std::string text = std::string(at, 'a') + std::string(character) + "bcdefghijklmnop";
      const std::string json = json_dumps(DynValue(text));
      EXPECT_EQ(json, '"' + std::string(at, 'a') + std::string(written) + "bcdefghijklmnop\"");
      EXPECT_EQ(json_loads_value(json).text(), text) << json;
      EXPECT_EQ(json_loads_value(json_dumps(DynValue(text), kJsonSpaced)).text(), text);
    }
  }
}

TEST(JsonText, IndentsDeepNestingInFull) {
  DynValue value = 1;
  for (int level = 0; level < 40; ++level) value = DynArray{value};
  const std::string text = json_dumps(value, kJsonIndented);
  // Forty levels at two spaces each make 80. The line breaks on both sides of the match rule out a
  // deeper or shallower indent.
  EXPECT_NE(text.find("\n" + std::string(80, ' ') + "1\n"), std::string::npos);
  EXPECT_EQ(json_loads_value(text), value);
}

}  // namespace
}  // namespace velmor
