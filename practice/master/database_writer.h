// Builds an SQLite database in memory, row by row.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/value/dyn_value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace velmor::practice {

class DatabaseWriter {
 public:
  DatabaseWriter();

  // A table's first row defines its columns, which hold integers or texts.
  void insert(const std::string& table, const DynObject& row);
  // The bytes of the database file.
  std::string finish();

 private:
  struct Closer {
    void operator()(sqlite3* database) const;
    void operator()(sqlite3_stmt* statement) const;
  };
  using Statement = std::unique_ptr<sqlite3_stmt, Closer>;

  Statement create_table(std::string_view table, const DynObject& first_row);
  void execute(const std::string& sql);
  void check(bool succeeded) const;

  std::unique_ptr<sqlite3, Closer> database_;
  std::map<std::string, Statement> inserts_;
};

}  // namespace velmor::practice
