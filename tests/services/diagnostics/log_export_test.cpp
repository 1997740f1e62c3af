/*
 * Checks the single text file made from the live log and its sibling copies. The first test fixes
 * the order of the names, the second runs a whole export over real files with private values in
 * them, and the last one exports without a log. The result is a header, then one titled section
 * per file.
 */
#include "services/diagnostics/log_export.h"

#include <filesystem>

#include "support/support.h"

namespace velmor::services {
namespace {

TEST(LogExport, NumberedCopiesComeFirstHighestFirst) {
  using Names = std::vector<std::string>;
  // The suffixes compare as numbers, so 10 precedes 2, and equal numbers such as 7 and 007 fall
  // back to the name. Only plain digits count, so "1_0" and "-1" sort with the other names. The
  // very long number does not fit in 64 bits and must still rank above 1.
  const std::vector<std::pair<Names, Names>> cases = {
      {{"velmor.log", "velmor.log.1", "velmor.log.2", "Velmor.log.10", "notes.txt"},
       {"Velmor.log.10", "velmor.log.2", "velmor.log.1", "notes.txt", "velmor.log"}},
      {{"b.7", "a.007"}, {"a.007", "b.7"}},
      {{"x.log", "123", "x.5"}, {"123", "x.5", "x.log"}},
      {{"x.", "x.1_0", "x.-1", "x.2"}, {"x.2", "x.", "x.-1", "x.1_0"}},
      {{"a.99999999999999999999999999999999999999999", "a.1"},
       {"a.99999999999999999999999999999999999999999", "a.1"}},
      {{}, {}},
  };
  for (const auto& [names, ordered] : cases) EXPECT_EQ(export_log_order(names), ordered);
}

TEST(LogExport, JoinsTheLogsUnderAHeaderAndHidesTheUser) {
  TempFolder folder;
  folder.write("logs/velmor.log", "live C:\\Users\\Ann\\x 987654321 steamann password=hunter2\r\n");
  folder.write("logs/velmor.log.1", "older line\r\nlast");
  folder.write("logs/velmor.log.old", "E:/Velmor/app/public \\\\nas\\share, D:\\Games\\a.dat\n");
  folder.write("logs/other.log", "not exported");
  // A folder with a fitting name is skipped, so the header counts 3 files.
  std::filesystem::create_directories(folder / "logs/velmor.log.2");

  const LogExport exported = log_export_build({.debug_log = folder / "logs/velmor.log",
                                               .version = "1.2.3",
                                               .app_root = "E:\\Velmor\\app",
                                               .home_dir = "C:\\Users\\Ann",
                                               .viewer_ids = {"987654321"},
                                               .steam_logins = {"SteamAnn"}},
                                              1e9);
  EXPECT_THAT(exported.file_name, testing::MatchesRegex(R"(velmor-logs-[0-9]{8}-[0-9]{6}\.txt)"));
  EXPECT_THAT(
      exported.text,
      testing::MatchesRegex("# Velmor log export\n# Generated : [-0-9]+ [:0-9]+\n"
                            "# Version   : 1\\.2\\.3\n# Platform  : win32\n# Files     : 3\n.*"));
  // Each title is preceded by a line break, so "last", which has none of its own, does not run
  // into the next title.
  EXPECT_THAT(exported.text,
              testing::EndsWith("# Files     : 3\n"
                                "\n# ===== velmor.log.1 =====\nolder line\nlast"
                                "\n# ===== velmor.log =====\n"
                                "live %USERPROFILE%\\x ***(trainer 1) ***(steam login) "
                                "password=<redacted>\n"
                                "\n# ===== velmor.log.old =====\n"
                                "%VELMOR%/public <network path>, D:/<path>\n"));
}

TEST(LogExport, WithoutALogTheHeaderStandsAlone) {
  const LogExport exported = log_export_build({.version = "v"}, 0);
  EXPECT_THAT(exported.text, testing::EndsWith("# Platform  : win32\n# Files     : 0\n"));
}

}  // namespace
}  // namespace velmor::services
