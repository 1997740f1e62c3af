/*
 * Runs sample text and JSON through the anonymiser and compares the exact output. One shared set
 * of options feeds the whole-text and JSON tests, while the other tests build an anonymiser or
 * call a single pass directly. The trainer numbers in the expected strings follow from how the ids
 * are filtered and sorted, so a change to the options shifts them.
 */
#include "services/diagnostics/anonymiser.h"

#include "core/json/json.h"
#include "support/support.h"

namespace velmor::services {
namespace {

// Padding is trimmed, the repeat dropped, and "123" and "12a45" rejected, which leaves 123456789
// as trainer 1 and 1234 as trainer 2. "Al" yields no login pattern, so the word "al" survives
// below.
const AnonymiseOptions kAnn{.viewer_ids = {"1234", " 123456789 ", "1234", "123", "12a45"},
                            .steam_logins = {"Bob", "Iris", "Al"},
                            .home_dir = "C:\\Users\\Ann\\"};

TEST(Anonymiser, HidesWhatNamesTheUser) {
  // A login matches whole words only, with the underscore counting as part of a word, and Turkish
  // dotted and dotless i both match the i of Iris. The 11-digit number contains a known id but
  // gets the general id mark, because a known id must not match inside a longer run of digits.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"id 123456789, id 123 456 789, 1234",
       "id ***(trainer 1), id ***(trainer 1), ***(trainer 2)"},
      {"x 01234567890 y", "x ***(id) y"},
      {"bob BOB bobby bob_2 al", "***(steam login) ***(steam login) bobby bob_2 al"},
      {"\xC4\xB0R\xC4\xB0S \xC4\xB1ris", "***(steam login) ***(steam login)"},
      {"C:\\Users\\Ann\\x c:/users/ann/y C:\\\\Users\\\\Ann /c/Users/Ann",
       "%USERPROFILE%\\x %USERPROFILE%/y %USERPROFILE% %USERPROFILE%"},
      {"C:\\Users\\Anna\\a and C:\\Users\\Carl\\notes.txt",
       "%USERPROFILE%\\a and %USERPROFILE%\\notes.txt"},
      {"%USERPROFILE%\\x", "%USERPROFILE%\\x"},
      {"\\\\nas\\share\\file.log", "<network path>"},
      {"D:\\Games\\My Save\\a.dat, C:\\Program Files (x86)\\App; C:\\Windows\\System32",
       "D:/<path>, C:\\Program Files (x86)\\App; C:\\Windows\\System32"},
      {"Remove from the club: removed Ann Lee from the club",
       "Remove from the club: removed ***(player) from the club"},
      {"Invite to the club: invited Ann - the club's invite list is now full",
       "Invite to the club: invited ***(player) - the club's invite list is now full"},
      {"Follow: now following Ann\nnext", "Follow: now following ***(player)\nnext"},
      {"password=hunter2", "password=<redacted>"},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(anonymise_text(text, kAnn), expected) << text;
  }
}

TEST(Anonymiser, NumbersIdsLongestFirstAndSkipsUnusableOnes) {
  // The folder that holds the users and a bare drive root give no home pattern.
  const LogAnonymiser anonymiser =
      anonymiser_build(kAnn.viewer_ids, kAnn.steam_logins, "C:/USERS/");
  ASSERT_EQ(anonymiser.viewer_id_patterns.size(), 2);
  EXPECT_EQ(anonymiser.viewer_id_patterns[0].number, 1);
  EXPECT_EQ(anonymiser.login_patterns.size(), 2);
  EXPECT_TRUE(anonymiser.home_patterns.empty());
  EXPECT_TRUE(anonymiser_build({}, {}, "C:\\").home_patterns.empty());
  // Both numbers contain 123456789 next to further digits, so this pass leaves them alone.
  EXPECT_EQ(id_login_passes(anonymiser, "1123456789 21234567890"), "1123456789 21234567890");
}

TEST(Anonymiser, AProgramFolderIsHiddenInEachSpelling) {
  EXPECT_EQ(path_passes("E:\\Velmor\\logs E:/velmor/x E:\\\\Velmor\\\\y", "E:\\Velmor\\"),
            "%VELMOR%\\logs %VELMOR%/x %VELMOR%\\\\y");
}

TEST(Anonymiser, RewritesKeysAndValuesOfJson) {
  const DetailValue tree = py_json_loads(R"({"123456789": 123456789, "x": 1.5})");
  const auto [rewritten, changed] = anonymise_json_value(tree, kAnn);
  EXPECT_TRUE(changed);
  EXPECT_EQ(detail_dumps(rewritten), R"j({"***(trainer 1)":"***(trainer 1)","x":1.5})j");

  // The flag stays false when nothing was replaced; the JSON export relies on it to keep a layout.
  const auto [same, same_changed] = anonymise_json_value(py_json_loads(R"({"a": [1, "b"]})"), kAnn);
  EXPECT_FALSE(same_changed);
  EXPECT_EQ(detail_dumps(same), R"({"a":[1,"b"]})");

  // Two keys that become one keep the first place and the last value.
  const auto [merged, merged_changed] =
      anonymise_json_value(py_json_loads(R"({"1234": 1, "y": 2, "1 2 3 4": 3})"), kAnn);
  EXPECT_TRUE(merged_changed);
  EXPECT_EQ(detail_dumps(merged), R"j({"***(trainer 2)":3,"y":2})j");
}

}  // namespace
}  // namespace velmor::services
