// How fast our own reader takes in every row of a 50 MB database, against the SQLite library
// building the same rows in the same run.

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "data/mdb/sqlite_file.h"
#include "data/support/library_rows.h"
#include "data/support/master_fixture.h"

namespace velmor::data {
namespace {

constexpr int kRounds = 7;
constexpr std::string_view kTables[] = {"numbers", "texts"};

// Like master.mdb: wide rows of small integers, and texts of which a few overflow their page.
constexpr std::string_view kContent = R"(
  CREATE TABLE numbers(id INTEGER PRIMARY KEY, a, b, c, d, e, f, g, h, i, j, k, rate REAL, tag TEXT);
  WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 420000)
    INSERT INTO numbers SELECT x, x % 2, x % 5, x % 100, x % 1000, x * 7, -1, 0, 1, x * 100003,
                               1700000000 + x, NULL, x / 8.0, '40' || x % 10 FROM n;
  CREATE TABLE texts(id, category, "index", text);
  WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 270000)
    INSERT INTO texts SELECT x % 300, x % 300, x,
      '☆ ' || hex(zeroblob(CASE WHEN x % 1000 = 0 THEN 5000 ELSE x % 80 END)) FROM n;)";

struct Reading {
  double seconds = std::numeric_limits<double>::infinity();
  size_t rows = 0;
};

// Keeps the best of the rounds. The time covers opening the file and freeing the rows.
template <class Read>
void measure(Reading& best, Read read) {
  const SystemClock clock;
  const double start = clock.monotonic();
  best.rows = read();
  best.seconds = std::min(best.seconds, clock.monotonic() - start);
}

int run() {
  const TempFolder folder;
  const Path path = make_database(folder / "master.mdb", std::string(kContent));
  Reading own;
  Reading library;
  for (int round = 0; round < kRounds; ++round) {
    measure(own, [&] {
      const SqliteFile file = SqliteFile::open(path);
      size_t rows = 0;
      for (const std::string_view table : kTables) rows += file.read_table(table)->size();
      return rows;
    });
    measure(library, [&] {
      size_t rows = 0;
      for (const std::string_view table : kTables) rows += library_rows(path, table).size();
      return rows;
    });
  }
  fmt::print("mdb_size_mb {:.1f}  # the size of the database read\n",
             static_cast<double>(platform::file_info(path)->size) / 1e6);
  fmt::print("mdb_read_ms {:.0f}  # no target of its own\n", own.seconds * 1000);
  fmt::print("mdb_sqlite_ms {:.0f}  # no target of its own\n", library.seconds * 1000);
  fmt::print("mdb_read_vs_sqlite {:.2f}  # no target of its own\n", library.seconds / own.seconds);
  return own.rows == library.rows ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace
}  // namespace velmor::data

int main() { return velmor::data::run(); }
