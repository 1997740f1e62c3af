/*
 * Checks how diagnostic files are found and how their last lines are read, using real files in a
 * temporary folder.
 */
#include "services/diagnostics/diag_files.h"

#include <filesystem>

#include "support/support.h"

namespace velmor::services {
namespace {

TEST(DiagFiles, PicksFilesByTheirSuffixAndTheNewestOfThem) {
  TempFolder folder;
  folder.write("a.jsonl", "");
  folder.write("B.JSONL", "");
  folder.write("a.jsonl.bak", "");
  folder.write("a.json", "");
  std::filesystem::create_directories(folder / "c.jsonl");
  // Ageing a.jsonl by an hour makes B.JSONL the newest file whatever the resolution of the file
  // clock.
  std::filesystem::last_write_time(
      folder / "a.jsonl", std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  const auto listed = list_files_with_suffix(folder.path(), ".jsonl");
  // The suffix matches in either case, capitals sort first, and a folder with a fitting name is
  // listed too; newest_file is what passes over it.
  EXPECT_EQ(listed,
            (std::vector<Path>{folder / "B.JSONL", folder / "a.jsonl", folder / "c.jsonl"}));
  EXPECT_EQ(newest_file(listed), folder / "B.JSONL");
  EXPECT_EQ(newest_file({folder / "c.jsonl", folder / "none"}), std::nullopt);
  EXPECT_TRUE(list_files_with_suffix(folder / "none", ".jsonl").empty());
}

TEST(DiagFiles, TailsKeepTheLastLinesOrTellWhyNot) {
  TempFolder folder;
  // CRLF, a lone CR and LF each end a line, and the final one adds no empty line.
  folder.write("t.txt", "a\r\nb\rc\n");
  EXPECT_EQ(file_tail_lines(folder / "t.txt", 2), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(file_tail_lines(folder / "t.txt", 9).size(), 3);
  const auto missing = file_tail_lines(folder / "trace.jsonl", 5);
  ASSERT_EQ(missing.size(), 1);
  EXPECT_THAT(missing[0], testing::MatchesRegex("<unable to read trace\\.jsonl: .+>"));
  EXPECT_EQ(text_from_bytes_lossy("\xFFok\r\n"), "\uFFFDok\n");
}

}  // namespace
}  // namespace velmor::services
