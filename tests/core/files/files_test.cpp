/*
 * Checks file reading and writing, path resolving, the file lock and Windows path text. Writes go
 * through a temporary file and a rename, so a failure at any step leaves the old content and no
 * leftovers. Reads tell a missing file, which gives nothing, from one that is there but
 * unreadable, which throws. The lock has to treat different spellings of one path as the same
 * file.
 */
#include "core/files/path_text.h"
#include "core/sync/thread.h"
#include "support/support.h"

namespace velmor {
namespace {

TEST(Files, AWriteMakesItsFoldersAndLeavesNoTemporaryFile) {
  const TempFolder folder;
  write_json_file(folder / "a/b.json", R"({"é": [1]})"_json,
                  {.indent = 1, .ensure_ascii = true, .line_ends = LineEnds::CrLf});
  EXPECT_EQ(folder.read("a/b.json"), "{\r\n \"\\u00e9\": [\r\n  1\r\n ]\r\n}");

  // A folder with a file in it stands where the target should go, so the write cannot replace it.
  // The two entries counted afterwards are b.json and this folder.
  folder.write("a/taken/inside", "");
  EXPECT_THROW(write_file_atomic(folder / "a/taken", "x"), OsError);
  EXPECT_EQ(platform::list_folder(folder / "a").size(), 2u);
}

// A full disk, a refused flush and a refused rename each leave the old content whole.
TEST(Files, AWriteThatFailsAtAnyStepLeavesTheOldContent) {
  const TempFolder folder;
  const Path path = folder.write("saved.json", "old");
  for (const auto& [step, error_number] : {std::pair{platform::FileStep::Write, ENOSPC},
                                           {platform::FileStep::Flush, EIO},
                                           {platform::FileStep::Rename, EACCES}}) {
    // Makes the chosen step fail with this error number while the object lives, so the write after
    // the loop succeeds.
    const FileFailure failure(step, error_number);
    try {
      write_file_atomic(path, "new");
      ADD_FAILURE() << "no failure at step " << static_cast<int>(step);
    } catch (const OsError& error) {
      EXPECT_EQ(error.code(), error_number);
    }
    EXPECT_EQ(folder.read("saved.json"), "old");
    EXPECT_EQ(platform::list_folder(folder.path()), std::vector{path});
  }
  write_file_atomic(path, "new");
  EXPECT_EQ(folder.read("saved.json"), "new");
}

TEST(Files, OnlyAMissingFileReadsAsNothing) {
  const TempFolder folder;
  EXPECT_FALSE(read_json_file(folder / "missing").has_value());
  EXPECT_THROW(read_json_file(folder.path()), OsError);
  EXPECT_THROW(read_json_file(folder.write("empty", "")), Error);
  // The three leading bytes are a UTF-8 byte order mark, which is skipped.
  EXPECT_EQ(read_json_file(folder.write("marked", "\xEF\xBB\xBF[1]")), "[1]"_json);
}

TEST(Files, TextIsCheckedAndItsLineEndsFolded) {
  const TempFolder folder;
  // CRLF and a lone CR each become one LF. After "c" come a lone CR and then a CRLF, which gives
  // two.
  EXPECT_EQ(read_text_file(folder.write("f", "a\r\nb\rc\r\r\nd")), "a\nb\nc\n\nd");
  // E2 82 starts a three-byte character. Here "z" breaks it off, which makes it invalid; in the
  // next case the text ends there, which makes it incomplete.
  EXPECT_EQ(error_of([&] { read_text_file(folder.write("f", "ab\xE2\x82z")); }),
            "UnicodeDecodeError: invalid utf-8 sequence of 2 bytes from index 2");
  EXPECT_EQ(error_of([&] { read_text_file(folder.write("f", "a\xE2\x82")); }),
            "UnicodeDecodeError: incomplete utf-8 byte sequence from index 1");
}

TEST(Files, ANameWithANulNamesNoOtherFile) {
  const TempFolder folder;
  // The length 5 is needed to keep the NUL in the string. A system call would stop reading at it
  // and open "secret" instead.
  const std::string name = folder.write("secret", "x").string() + std::string("\0.png", 5);
  EXPECT_THROW(read_file_bytes(name), OsError);
  EXPECT_FALSE(is_file(name));
}

TEST(Files, RealPathResolvesLinksAsFarAsThePathExists) {
  const TempFolder folder;
  folder.write("real/file", "");
  std::filesystem::create_directory_symlink(folder / "real", folder / "link");
  // "x" does not exist but is cancelled by the "..", the link becomes "real", and the missing
  // "new/file" is kept as written.
  EXPECT_EQ(real_path(folder / "x/../link/./new/file/"), folder / "real/new/file");
}

TEST(FileLock, SerialisesWritersWhateverTheirSpellingOfThePath) {
  const TempFolder folder;
  write_json_file(folder / "count", 0);
  {
    ThreadGroup writers;
    for (const Path& spelling : {folder / "count", folder / "x/../count", folder / "./count"}) {
      // The spelling is copied because the loop variable is gone before the thread is done. Only
      // the lock uses it; the file itself has one spelling.
      writers.start("writer", [&folder, spelling] {
        for (int i = 0; i < 10; ++i) {
          const FileLockGuard guard(spelling);
          write_json_file(folder / "count", py_int(*read_json_file(folder / "count")) + 1);
        }
      });
    }
  }
  // 3 writers add 10 each; an update lost between a read and a write would leave less than 30.
  EXPECT_EQ(folder.read("count"), "30");
}

TEST(WindowsPaths, NormaliseAndPrint) {
  // Each row holds the input, its normal form and its printed form. Only the normal form resolves
  // "..": in "x/../../y" the first one cancels "x" and the second stays, while after "C:/" it has
  // nothing to go up to and is dropped. The printed form of "./c:x" keeps its dot, or it would
  // read as a path on drive c.
  const std::array<std::string_view, 3> cases[] = {
      {"a/./b//c/", R"(a\b\c)", R"(a\b\c)"},
      {"x/../../y", R"(..\y)", R"(x\..\..\y)"},
      {"C:/../a", R"(C:\a)", R"(C:\..\a)"},
      {"//server/share", R"(\\server\share)", R"(\\server\share\)"},
      {R"(\\?\unc\srv\shr\..\x)", R"(\\?\unc\srv\shr\x)", R"(\\?\unc\srv\shr\..\x)"},
      {"./c:x", "c:x", R"(.\c:x)"},
      {"", ".", "."},
  };
  for (const auto& [path, normal, text] : cases) {
    EXPECT_EQ(win_path_normpath(path), normal);
    EXPECT_EQ(win_path_text(path), text);
  }
}

}  // namespace
}  // namespace velmor
