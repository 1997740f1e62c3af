/*
 * Finds the assignment by adding one row at a time and keeping the best solution for the rows
 * added so far. Each added row starts a search that may push earlier rows to other columns,
 * steered by a potential for each row and column. The potentials and the matching last from row to
 * row, while the slacks and the reached marks start afresh with each search.
 */
#include "roster/team_trials/assignment.h"

#include <optional>

#include "core/error.h"

namespace velmor::roster {
namespace {

// The Hungarian method by shortest augmenting paths, over the costs `-weight`. Rows and columns
// count from 1 here; column 0 is where each search starts, and row 0 means none.
class HungarianMethod {
 public:
  explicit HungarianMethod(const WeightMatrix& rows)
      : rows_(rows),
        columns_(rows.front().size()),
        row_potential_(rows.size() + 1),
        column_potential_(columns_ + 1),
        row_of_(columns_ + 1),
        came_from_(columns_ + 1) {}

  std::vector<size_t> solve() {
    for (size_t row = 1; row <= rows_.size(); ++row) add_row(row);
    std::vector<size_t> column_of(rows_.size());
    for (size_t column = 1; column <= columns_; ++column) {
      if (row_of_[column] != 0) column_of[row_of_[column] - 1] = column - 1;
    }
    return column_of;
  }

 private:
  // With the weights 5 3 in row 1 and 9 4 in row 2, row 1 first takes column 1. Row 2 then wants
  // it too, and the path through row 1 to column 2 is cheaper, so row 1 moves there: 9 + 3 = 12
  // beats 5 + 4 = 9.
  void add_row(size_t row) {
    row_of_[0] = row;
    slack_.assign(columns_ + 1, std::nullopt);
    reached_.assign(columns_ + 1, false);
    size_t column = 0;
    // Ends at a column without a row. One is left in each search, because there are at least as
    // many columns as rows.
    while (row_of_[column] != 0) {
      column = nearest_column_after(column);
      shift_potentials(*slack_[column]);
    }
    // Along the path that ends in this free column, every row moves on by one.
    for (; column != 0; column = came_from_[column]) row_of_[column] = row_of_[came_from_[column]];
  }

  size_t nearest_column_after(size_t from) {
    reached_[from] = true;
    const size_t row = row_of_[from];
    size_t nearest = 0;
    for (size_t column = 1; column <= columns_; ++column) {
      if (reached_[column]) continue;
      // The cost that is left after both potentials. It is 0 for a row and the column it holds,
      // and the shifts keep it from going below 0 for the rows already added.
      const RankedWeight cost = RankedWeight{} - rows_[row - 1][column - 1] - row_potential_[row] -
                                column_potential_[column];
      if (!slack_[column] || cost < *slack_[column]) {
        slack_[column] = cost;
        came_from_[column] = from;
      }
      if (nearest == 0 || *slack_[column] < *slack_[nearest]) nearest = column;
    }
    return nearest;
  }

  void shift_potentials(RankedWeight delta) {
    for (size_t column = 0; column <= columns_; ++column) {
      // Raising the row and lowering its column by the same delta leaves the matched pairs at 0,
      // while the nearest unreached column comes down to 0.
      if (reached_[column]) {
        row_potential_[row_of_[column]] = row_potential_[row_of_[column]] + delta;
        column_potential_[column] = column_potential_[column] - delta;
      } else {
        // Column 0 is reached from the first step on, and that step gives every other column a
        // slack, so this one is not empty.
        slack_[column] = *slack_[column] - delta;
      }
    }
  }

  const WeightMatrix& rows_;
  const size_t columns_;
  std::vector<RankedWeight> row_potential_;
  std::vector<RankedWeight> column_potential_;
  // The row that holds each column, or 0 for a free one. Entry 0 carries the row being added.
  std::vector<size_t> row_of_;
  std::vector<size_t> came_from_;
  // Of the search under way.
  std::vector<std::optional<RankedWeight>> slack_;
  std::vector<bool> reached_;
};

}  // namespace

// Each aim is summed on its own, with no carry into the next. The order of two weights therefore
// stays the same when a third is added to both, which the search relies on.
RankedWeight RankedWeight::operator+(const RankedWeight& other) const {
  RankedWeight sum = *this;
  for (size_t aim = 0; aim < aims.size(); ++aim) sum.aims[aim] += other.aims[aim];
  return sum;
}

RankedWeight RankedWeight::operator-(const RankedWeight& other) const {
  RankedWeight difference = *this;
  for (size_t aim = 0; aim < aims.size(); ++aim) difference.aims[aim] -= other.aims[aim];
  return difference;
}

std::vector<size_t> max_weight_assignment(const WeightMatrix& rows) {
  // Must come first, since the size check and the constructor both read the front row.
  if (rows.empty()) return {};
  if (rows.front().size() < rows.size()) throw value_error("more rows than columns");
  return HungarianMethod(rows).solve();
}

}  // namespace velmor::roster
