// Walks the cells of one table b-tree of an SQLite file.
#pragma once

#include <functional>
#include <string_view>

#include "platform/types.h"

namespace velmor::data {

inline constexpr size_t kSqliteHeaderSize = 100;

struct SqlitePages {
  std::string_view bytes;  // the whole file
  size_t page_size = 0;
  size_t usable_size = 0;  // of each page; the rest is reserved
};

// The payload is only valid during the call.
using CellVisitor = std::function<void(i64 rowid, std::string_view payload)>;

// Visits every row under `root_page` in rowid order.
void sqlite_btree_walk(const SqlitePages& pages, u32 root_page, const CellVisitor& visit);

}  // namespace velmor::data
