// The simulator world's tables that ship in assets/sim are the ones the practice world gives now,
// byte for byte, and each says where it was made.
#include <gtest/gtest.h>

#include <string_view>

#include "core/files/files.h"
#include "core/text/text.h"
#include "fit_sim_world/sim_world_tables.h"
#include "support/support.h"

namespace velmor::fit {
namespace {

// The skill book's first line names the master data; the comments after it say which fit gave
// its race values last.
std::string without_later_comments(const std::string& text) {
  std::string out;
  for (const std::string_view line : py_splitlines(text, true)) {
    if (out.empty() || !line.starts_with('#')) out += line;
  }
  return out;
}

TEST(ShippedSimWorldTables, AreTheOnesTodaysPracticeWorldGives) {
  const TempFolder written;
  ASSERT_EQ(sim_world_tables_write({written.path(), 1}), "");
  const Path shipped = source_folder() / "assets/sim";
  int tables = 0;
  for (const auto& entry : std::filesystem::directory_iterator(written.path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(without_later_comments(written.read(name)),
              without_later_comments(read_file_bytes(shipped / name)))
        << name << ": the practice world changed: run scripts/fit";
    EXPECT_NE(written.read(name).find("the practice game"), std::string::npos) << name;
    ++tables;
  }
  // The skill book, the race programmes and their fans; the rest are the career fit's.
  EXPECT_EQ(tables, 3);
}

TEST(ShippedSimWorldTables, DependOnTheWorldAlone) {
  const TempFolder first;
  const TempFolder second;
  ASSERT_EQ(sim_world_tables_write({first.path(), 2}), "");
  ASSERT_EQ(sim_world_tables_write({second.path(), 2}), "");
  EXPECT_EQ(first.read("races_programme.json"), second.read("races_programme.json"));
  EXPECT_EQ(first.read("gm_skill_book.tsv"), second.read("gm_skill_book.tsv"));
}

}  // namespace
}  // namespace velmor::fit
