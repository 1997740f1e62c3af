// The few readings of master.mdb that the dailies make: item names, race names and parfaits. Each
// opens its own read-only connection.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "data/sqlite/database.h"

namespace velmor::activities {

// One category of text_data, index to text; throws the database's error.
std::map<i64, std::string> text_data_query(const data::Database& database, i64 category);

// The item names, read once per process on first success.
class ItemNameCache {
 public:
  using PathProvider = std::function<std::optional<std::filesystem::path>()>;
  explicit ItemNameCache(PathProvider path) : path_(std::move(path)) {}

  // A copy; empty while master.mdb cannot be read, which is tried again next time.
  std::map<i64, std::string> text_data_names();

 private:
  std::mutex lock_;
  PathProvider path_;
  std::map<i64, std::string> names_;
};

// The parfaits (item category 150, group 0), ascending; [116] when master.mdb names none.
std::vector<i64> parfait_item_ids_read(const std::optional<std::filesystem::path>& master_mdb);

}  // namespace velmor::activities
