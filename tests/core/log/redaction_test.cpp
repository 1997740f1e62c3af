/*
 * Runs sample log texts through the masking functions and compares the whole result, so that text
 * lost around a secret shows up as well as a secret left in. One table holds what must be masked
 * and one what must pass unchanged. The last test covers the two functions that mask long numbers,
 * whose verdict depends on the neighbouring characters.
 */
#include "core/log/redaction.h"

#include "support/support.h"

namespace velmor {
namespace {

TEST(Redaction, HidesTheValueAndKeepsTheRest) {
  // Quotes, escaped quotes and the b prefix stay around the mask. The dotted İ takes more bytes
  // than a plain i, and the mask must still land exactly on the value.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"Authorization: Bearer abc.def-123 sent", "Authorization: Bearer <redacted> sent"},
      {R"({"password": "a b c", "user": "x"})", R"({"password": "<redacted>", "user": "x"})"},
      {R"({\"my_secret\": \"x\"})", R"({\"my_secret\": \"<redacted>\"})"},
      {"password=x&next=1", "password=<redacted>"},
      {"PASSCODE = b'12'", "PASSCODE = b'<redacted>'"},
      {"steam_ticket=abcdef1", "steam_ticket=<redacted>"},
      {"tİcket: abcdefg", "tİcket: <redacted>"},
      {"Set-Cookie: a=1; b=2\nnext", "Set-Cookie: <redacted>\nnext"},
      {"saved dpapi:AAAAbbbb0000==.", "saved dpapi:<redacted>."},
      {"https://discord.com/api/webhooks/12/a-B_c ok",
       "https://discord.com/api/webhooks/12/<redacted> ok"},
      {"got eyJhbGciOiJI.eyJzdWIiOiIx.c2ln!", "got <redacted>!"},
      {"api_key=abcdef12345", "api_key=<redacted>"},
      {R"(session_id: "s3cr3t-value")", R"(session_id: "<redacted>")"},
      {"udid=0f8fad5b-d9cb-469f", "udid=<redacted>"},
      {"factor-code=123456", "factor-code=<redacted>"},
      {"private_key: abcdefgh1", "private_key: <redacted>"},
      {"token abcdefghij1", "token <redacted>"},
      {"posted to /API/v9/webhooks/34/abcdefgh12", "posted to /API/v9/webhooks/34/<redacted>"},
      {"kept enc:QUJDREVGR0g= here", "kept enc:<redacted> here"},
      {"cookie : a=1; b=2", "cookie : <redacted>"},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(log_text_redact(text), expected);
    // Masking a masked text must change nothing, since a line may pass through more than once.
    EXPECT_EQ(log_text_redact(expected), expected);
  }
}

TEST(Redaction, LeavesWhatIsNoSecret) {
  // "steam_ticket=abcdefg" differs from a masked case above only in ending with a letter instead
  // of a digit. The lone byte E9 is not valid UTF-8 and must come through as it is.
  for (const char* text :
       {"", "token=ab", "password: none", "password='***'", "steam_ticket=abcdefg",
        "Authorization: Bearer abcde", "the basic training passed", "caf\xE9 key",
        "Speed | Final: 218.4 | Fail: 0% PASS"}) {
    EXPECT_EQ(log_text_redact(text), text);
  }
}

TEST(Redaction, MasksLongNumbersButNotTimesOrVersions) {
  EXPECT_EQ(redact_long_hex("x0123456789abcdefx 123456789 v123456789\n"),
            "x<hex>x <id> v123456789\n");
  // Both ten-digit numbers stand alone, but 1750000000 reads as a present-day time in seconds and
  // stays.
  EXPECT_EQ(numeric_id_mask("id-123456789012. at 1750000000, 9999999999 1.123456789 1234567890123"),
            "id-123456789012. at 1750000000, ***(id) 1.123456789 1234567890123");
  // The same digits were kept above, where a hyphen joined them to a word.
  EXPECT_EQ(numeric_id_mask("viewer 123456789012."), "viewer ***(id).");
}

}  // namespace
}  // namespace velmor
