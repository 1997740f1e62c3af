/*
 * Compares a hand-written reader of SQLite files with the SQLite library itself. Databases are
 * created by the library, then read by both sides, and columns and rows must agree for several
 * page sizes, encodings and page layouts. Other tests change bytes of a sound file and expect a
 * named error, or at least an orderly one. The last test covers the conversion of single cells to
 * integers.
 */
#include "data/mdb/sqlite_file.h"

#include <algorithm>
#include <random>

#include "data/support/library_rows.h"
#include "data/support/master_fixture.h"

namespace velmor::data {
namespace {

using testing::ElementsAre;

// Every serial type but blobs at both ends of its range, texts of every length around the points
// where a payload starts to overflow, and enough rows for several levels of interior pages.
std::string varied_tables_sql(int page_size) {
  // The integers sit at the limits of each stored width. Text lengths are p * page size + i, with
  // i from -60 to 10, which sweeps across the overflow thresholds. Since 10007 is prime, the 6000
  // ids in deep are distinct yet inserted out of order, which splits pages. Whole numbers in a
  // REAL column are stored as integers and must come back as reals. The index adds b-tree pages of
  // another kind, and the deletion leaves gaps. Random content does no harm, as both readers see
  // the same file.
  return fmt::format(R"(
    CREATE TABLE kinds(value);
    INSERT INTO kinds VALUES (NULL), (0), (1), (2), (127), (-128), (32767), (-32768), (8388607),
      (-8388608), (2147483647), (-2147483648), (140737488355327), (-140737488355328),
      (9223372036854775807), (-9223372036854775808), (0.1), (-1e308), (1e999), (''), ('é😀日本');
    INSERT INTO kinds(rowid, value) VALUES (-5, 'first'), (9223372036854775807, 'last');
    CREATE TABLE spills(text);
    WITH RECURSIVE n(i) AS (SELECT -60 UNION ALL SELECT i + 1 FROM n WHERE i < 10),
                   pages(p) AS (VALUES (0.5), (1), (2), (3.3))
      INSERT INTO spills SELECT substr(hex(randomblob({0} * 2)), 1, p * {0} + i) FROM n, pages;
    CREATE TABLE deep(id INTEGER PRIMARY KEY, weight REAL, name TEXT);
    CREATE INDEX by_name ON deep(name);
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000)
      INSERT INTO deep SELECT i * 7919 % 10007, i / 2.0, 'name ' || i FROM n;
    DELETE FROM deep WHERE id % 5 = 0;)",
                     page_size);
}

// Walks the tables the reader itself found, so the check for an empty list is needed to keep the
// loop from passing without comparing anything. The size is asserted before rows are addressed by
// index.
void expect_library_rows(const Path& path) {
  const SqliteFile file = SqliteFile::open(path);
  ASSERT_FALSE(file.tables().empty());
  for (const SqliteSchemaEntry& entry : file.tables()) {
    SCOPED_TRACE(entry.name);
    const SqliteTable ours = *file.read_table(entry.name);
    const SqliteTable theirs = library_rows(path, entry.name);
    EXPECT_EQ(ours.columns(), theirs.columns());
    ASSERT_EQ(ours.size(), theirs.size());
    for (size_t i = 0; i < ours.size(); ++i) {
      ASSERT_TRUE(std::ranges::equal(ours.row(i).values, theirs.row(i).values)) << "row " << i;
    }
  }
}

class SqliteFileTest : public testing::Test {
 protected:
  // The folder lives only for this call, so the file is returned as bytes that a test can alter
  // and parse in memory.
  std::string bytes_of(const std::string& sql) {
    const TempFolder fresh;
    return read_file_bytes(make_database(fresh / "test.db", sql));
  }
  // Covers both parsing the file and reading the table, so an error from either step is returned.
  // Without an error the text is "no error".
  static std::string read_error(std::string bytes, std::string_view table = "t") {
    return error_of([&] { SqliteFile(std::move(bytes)).read_table(table); });
  }
  static std::string malformed(std::string_view detail) {
    return fmt::format("DatabaseError: database disk image is malformed ({})", detail);
  }

  TempFolder folder_;
};

TEST_F(SqliteFileTest, ReadsWhatTheLibraryReadsAtEveryPageSize) {
  // These are all the page sizes SQLite allows. The largest, 65536, does not fit the two-byte
  // header field and is stored there as 1.
  for (int size = 512; size <= 65536; size *= 2) {
    SCOPED_TRACE(size);
    expect_library_rows(
        make_database(folder_ / std::to_string(size),
                      fmt::format("PRAGMA page_size = {};", size) + varied_tables_sql(size)));
  }
}

TEST_F(SqliteFileTest, ReadsWhatTheLibraryReadsInEveryEncodingAndWithPointerMaps) {
  int number = 0;
  for (const std::string pragma :
       {"encoding = 'UTF-16le'", "encoding = 'UTF-16be'", "auto_vacuum = FULL"}) {
    SCOPED_TRACE(pragma);
    // These settings must precede the first table, because they are fixed once the file has
    // content. Full auto-vacuum adds pointer map pages, which are not b-tree pages.
    expect_library_rows(
        make_database(folder_ / std::to_string(++number),
                      "PRAGMA page_size = 1024; PRAGMA " + pragma + ";" + varied_tables_sql(1024)));
  }
}

TEST_F(SqliteFileTest, ReadsPagesWithReservedBytes) {
  // SQL cannot ask for reserved bytes, but the library keeps those of an empty file.
  std::string empty = bytes_of("PRAGMA page_size = 512; PRAGMA user_version = 1");
  // Byte 20 of the header is the number of reserved bytes per page. With 32 of them, 512 - 32 =
  // 480 bytes remain usable, which is 0x01E0.
  empty[20] = 32;
  empty.replace(105, 2, "\x01\xE0");  // the first page's content starts at its usable size
  expect_library_rows(make_database(folder_.write("reserved", empty), varied_tables_sql(512)));

  // One more reserved byte leaves 479, below the minimum of 480 that the format allows.
  empty[20] = 33;
  EXPECT_EQ(read_error(empty), malformed("reserved space"));
}

TEST_F(SqliteFileTest, UnderstandsColumnDefinitionsAsTheLibraryDoes) {
  // A sole INTEGER key, even one declared as a table constraint in another letter case, stands for
  // the rowid, and its cell is stored as NULL. INT or a key of two columns does not, so NULL stays
  // NULL. FLOATING POINT contains "INT" and thus has integer affinity. Rows written before a
  // column was added lack its cell and must still be read.
  const Path path = make_database(folder_ / "test.db", R"(
    CREATE TABLE alias(a INTEGER, b DOUBLE PRECISION, PRIMARY KEY(A DESC));
    CREATE TABLE no_alias(a INT PRIMARY KEY, b FLOATING POINT);
    CREATE TABLE two_keys(a INTEGER, b, CONSTRAINT k PRIMARY KEY(a, b));
    CREATE TABLE quoted("primary" DECIMAL(10, 2), -- a comment, with a comma
                        [a b] REAL CHECK(1 IN (1, 2)), `c``d` /* , */ DEFAULT ',');
    INSERT INTO alias VALUES (7, 3);
    INSERT INTO no_alias VALUES (NULL, 3);
    INSERT INTO two_keys VALUES (NULL, 3);
    INSERT INTO quoted VALUES (1, 2, 3);
    ALTER TABLE quoted ADD COLUMN later;)");
  expect_library_rows(path);

  const SqliteFile file = SqliteFile::open(path);
  // Table names match regardless of case, but the table reports its name as declared.
  const auto table = file.read_table("QUOTED");
  EXPECT_EQ(table->name(), "quoted");
  EXPECT_THAT(table->columns(), ElementsAre("primary", "a b", "c`d", "later"));
  // An unknown table gives an empty result, not an error.
  EXPECT_FALSE(file.read_table("missing"));
}

TEST_F(SqliteFileTest, RefusesWhatItDoesNotSupport) {
  EXPECT_EQ(read_error(bytes_of(table_sql("t(a)", "(x'00')"))),
            "DatabaseError: table t holds a blob cell");
  EXPECT_EQ(read_error(bytes_of(table_sql("t(a)", "(CAST(x'ff' AS TEXT))"))),
            "DatabaseError: could not decode text in table t");
  EXPECT_EQ(read_error(bytes_of("CREATE TABLE t(a PRIMARY KEY) WITHOUT ROWID")),
            "DatabaseError: table t is a WITHOUT ROWID table");
  EXPECT_EQ(read_error(std::string(200, 'x')), "DatabaseError: file is not a database");
  EXPECT_THAT(error_of([&] { SqliteFile::open(folder_ / "missing"); }),
              testing::StartsWith("DatabaseError: unable to open database file: "));
}

TEST_F(SqliteFileTest, NamesTheDamage) {
  constexpr size_t kPage = 512;
  // Page 2 is the table's leaf; its one row continues on pages 3 to 6.
  const std::string sound =
      bytes_of("PRAGMA page_size = 512;" + table_sql("t(a)", "(hex(zeroblob(1050)))"));
  // Page numbers are stored as four bytes, highest first.
  const auto page_number = [](char number) { return std::string(3, '\0') + number; };
  // An interior page header without cells. The page number appended to it is the right-most child,
  // so it is the one page the reader will visit next.
  const std::string interior = "\x05" + std::string(7, '\0');
  const struct {
    size_t offset;
    std::string bytes;
    std::string_view detail;
  } cases[] = {
      {56, page_number(4), "text encoding"},
      {kPage, "\x0A", "not a table b-tree page"},
      {kPage, interior + page_number(2), "b-tree loop"},
      {kPage, interior + page_number(0), "page 0"},
      {kPage, interior + page_number(99), "page beyond the end of the file"},
      {kPage + 8, "\xFF\xFF", "varint"},
      {2 * kPage, page_number(0), "overflow chain"},
  };
  // Each case damages a fresh copy of the sound file, with bytes of equal length, so offsets and
  // file size stay the same. Page n starts at (n - 1) * kPage. Pointing page 2 at itself makes the
  // loop, and a zero at the start of page 3 ends the overflow chain too early.
  for (const auto& [offset, bytes, detail] : cases) {
    EXPECT_EQ(read_error(std::string(sound).replace(offset, bytes.size(), bytes)),
              malformed(detail));
  }
}

// Worth most under the address sanitizer.
TEST_F(SqliteFileTest, DamageGivesRowsOrAnErrorAndNothingElse) {
  // Text lengths vary from 0 to over a thousand characters, so damage can hit empty values, cells
  // within a page and overflow chains.
  const std::string sound = bytes_of(R"(
    PRAGMA page_size = 512;
    CREATE TABLE t(id INTEGER PRIMARY KEY, weight REAL, text);
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40)
      INSERT INTO t SELECT i, i / 3.0, hex(zeroblob(i % 8 * i * 2)) FROM n;)");
  const auto expect_orderly = [](std::string bytes) {
    const std::string outcome = read_error(std::move(bytes));
    EXPECT_TRUE(outcome == "no error" || outcome.starts_with("DatabaseError: ")) << outcome;
  };
  // Steps of 37 cut the file inside headers, cells and pages, not just at page ends.
  for (size_t size = 0; size < sound.size(); size += 37) expect_orderly(sound.substr(0, size));

  // The fixed seed makes a failing round repeatable.
  std::mt19937 random(1);
  for (int round = 0; round < 5000; ++round) {
    std::string bytes = sound;
    // A round makes one to four hits, depending on its number.
    for (int hit = 0; hit <= round % 4; ++hit) {
      // Half of the hits land on page headers and cell pointers.
      const size_t page = random() % (sound.size() / 512);
      // Even rounds stay within the first 24 bytes of a page, which on a leaf are its 8-byte
      // header and eight cell pointers. Odd rounds can hit any byte of the page.
      bytes[page * 512 + random() % (round % 2 ? 512 : 24)] = static_cast<char>(random());
    }
    expect_orderly(std::move(bytes));
  }
}

TEST(SqliteRow, ReadsCellsAsIntegers) {
  // NULL counts as 0, text may have spaces and a sign, and a real is cut toward zero. The text
  // "4.0" is refused although a real would be accepted, and 1e19 is beyond the 64-bit range.
  const std::pair<SqliteValue, std::string> cases[] = {
      {SqliteValue{}, "0"},
      {" +7 ", "7"},
      {-3.9, "-3"},
      {"4.0", "t.a: invalid literal for an integer: '4.0'"},
      {"", "t.a: invalid literal for an integer: ''"},
      {1e19, "t.a: invalid literal for an integer: 10000000000000000000"},
  };
  for (const auto& [cell, expected] : cases) {
    SqliteTable table("t", {"a"});
    table.add_row()[0] = cell;
    std::string outcome;
    try {
      outcome = std::to_string(sqlite_row_int(*table.begin(), "a"));
    } catch (const Error& error) {
      outcome = error.message();
    }
    EXPECT_EQ(outcome, expected);
    // A column the table lacks reads as 0, even when the existing cell is one that cannot be
    // converted.
    EXPECT_EQ(sqlite_row_int(*table.begin(), "missing"), 0);
  }
}

}  // namespace
}  // namespace velmor::data
