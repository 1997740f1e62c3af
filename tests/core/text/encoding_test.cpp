/*
 * Holds base64 in both directions, query strings, a check on names and the regex wrapper to exact
 * results, error texts included. Base64 failures arrive as thrown Errors whose message is
 * compared, while the query parser and the name check must give an answer even for malformed
 * input.
 */
#include "core/text/encoding.h"

#include "core/text/regex.h"
#include "support/support.h"

namespace velmor {
namespace {

TEST(Base64, DecodesLenientlyOrStrictly) {
  const struct {
    std::string_view text;
    bool strict;
    std::string_view expected;
  } cases[] = {
      {"YW Jj\n", false, "abc"},
      {"=YW-_Jj", false, "abc"},
      {"YWI=junk", false, "ab"},
      {"YWI", false, "Incorrect padding"},
      {"YWJjZ", false,
       "Invalid base64-encoded string: number of data characters (5) cannot be 1 more than a "
       "multiple of 4"},
      {"é", false, "string argument should contain only ASCII characters"},
      {"YQ==", true, "a"},
      {"=YWJj", true, "Leading padding not allowed"},
      {"YWJj=", true, "Excess padding not allowed"},
      {"YWI=x", true, "Excess data after padding"},
      {"YW Jj", true, "Only base64 data is allowed"},
      {"YQ=Y", true, "Discontinuous padding not allowed"},
  };
  for (const auto& [text, strict, expected] : cases) {
    // The expected text is either the decoded bytes or the error message, so a decode that wrongly
    // succeeds fails against the message. The lenient rows drop - and _ as noise: =YW-_Jj reads as
    // YWJj.
    try {
      EXPECT_EQ(base64_decode_text(text, strict), expected);
    } catch (const Error& error) {
      EXPECT_EQ(error.message(), expected);
    }
  }
  EXPECT_EQ(base64_encode("a") + base64_encode("ab") + base64_encode("\xFF\xFE\xFD"),
            "YQ==YWI=//79");
}

// Long texts are read four characters at a time; a line break or a stray character anywhere must
// not change what they say.
TEST(Base64, DecodesWhatItEncodesWhereverTheNoiseFalls) {
  // Lengths 0 to 39 cover the three padding cases. Steps of 3 move the noise through each position
  // within a group of four: 0, 3, 2, 1.
  for (size_t length = 0; length < 40; ++length) {
    std::string bytes;
    for (size_t i = 0; i < length; ++i) bytes += static_cast<char>(i * 37 + length);
    const std::string text = base64_encode(bytes);
    EXPECT_EQ(base64_decode_lenient(text, true), bytes);
    for (size_t at = 0; at <= text.size(); at += 3) {
      const std::string noisy = text.substr(0, at) + "\n*" + text.substr(at);
      EXPECT_EQ(base64_decode_lenient(noisy, false), bytes) << noisy;
    }
  }
}

TEST(QueryString, SplitsBeforeItDecodesAndNeverFails) {
  // Splitting comes first, so %26 and %3D become plain characters and not separators. Broken
  // escapes stay as written: in %%41%4 only %41 turns into A.
  EXPECT_EQ(query_string_parse("&a=b=c&&x&%26=%3D&q=a+b%2Bc&n=%%41%4&u=%C3%28&a=2"),
            (QueryPairs{{"a", "b=c"},
                        {"x", ""},
                        {"&", "="},
                        {"q", "a b+c"},
                        {"n", "%A%4"},
                        {"u", "\uFFFD("},
                        {"a", "2"}}));
}

TEST(Slug, AllowsNothingThatCouldLeaveAFolder) {
  for (const char* good : {"a", "main-2_é", "０"}) EXPECT_TRUE(text_len_ok(good)) << good;
  for (const char* bad : {"", "\n", "a b", "..", "a/b", "a\\b", "e\u0301", "\xFF"})
    EXPECT_FALSE(text_len_ok(bad)) << bad;
  // The limit of 64 counts characters: 64 é take 128 bytes and still pass.
  EXPECT_TRUE(text_len_ok(replace_all(std::string(64, 'e'), "e", "é")));
  EXPECT_FALSE(text_len_ok(std::string(65, 'e')));
}

TEST(Regex, MatchesAnchoredOrAnywhereAndStepsOverEmptyMatches) {
  const Regex number(R"((\d+)(x)?)");
  EXPECT_EQ((*number.search("a\xFF ٣4"))[1], "٣4");
  EXPECT_FALSE(number.search("12")->has(2));
  EXPECT_FALSE(number.match("a1").has_value());
  EXPECT_FALSE(number.full_match("1y").has_value());
  // Empty matches must advance by a whole character, or the replacement would split the bytes of é
  // and €.
  EXPECT_EQ(Regex("x*").replace("é€", "-"), "-é-€-");
}

TEST(Regex, GivesUpOnEndlessBacktracking) {
  EXPECT_EQ(error_of([] { Regex("(a+)+$").search(std::string(60, 'a') + "b"); }),
            "RegexError: match limit exceeded");
}

}  // namespace
}  // namespace velmor
