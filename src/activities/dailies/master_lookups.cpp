/*
 * Reads small lists out of master.mdb through short-lived read-only connections. A failed open or
 * query in the name cache or the parfait list ends in a fallback, an empty map or the built-in id,
 * while text_data_query lets the error through to its caller. Item names stay cached between
 * calls; the parfait list is read afresh.
 */
#include "activities/dailies/master_lookups.h"

#include "activities/dailies/run_context.h"
#include "core/error.h"

namespace velmor::activities {
namespace {

constexpr i64 kItemNamesCategory = 23;

}  // namespace

std::map<i64, std::string> text_data_query(const data::Database& database, i64 category) {
  const DynValue parameters[] = {DynValue(category)};
  data::Statement rows =
      database.prepare(R"(select "index", text from text_data where category = ?1)", parameters);
  std::map<i64, std::string> texts;
  while (rows.step()) texts.insert_or_assign(rows.integer(0), rows.text(1));
  return texts;
}

std::map<i64, std::string> ItemNameCache::text_data_names() {
  const std::lock_guard held(lock_);
  // Empty doubles as "not loaded", so a failed read or a category without rows is queried again on
  // the next call.
  if (!names_.empty()) return names_;
  const std::optional<std::filesystem::path> path = path_ ? path_() : std::nullopt;
  if (!path) return names_;
  names_ = attempt([&] {
             const data::Database database(*path, data::Database::Mode::ReadOnly);
             return text_data_query(database, kItemNamesCategory);
           }).value_or(std::map<i64, std::string>{});
  return names_;
}

std::vector<i64> parfait_item_ids_read(const std::optional<std::filesystem::path>& master_mdb) {
  if (!master_mdb) return {kBuiltinParfaitId};
  const std::optional<std::vector<i64>> ids = attempt([&] {
    const data::Database database(*master_mdb, data::Database::Mode::ReadOnly);
    data::Statement rows = database.prepare(
        "select id from item_data where item_category = 150 and group_id = 0 order by id");
    std::vector<i64> found;
    while (rows.step()) found.push_back(rows.integer(0));
    return found;
  });
  // An unreadable database and a query without rows end alike, so callers get at least one id.
  if (!ids || ids->empty()) return {kBuiltinParfaitId};
  return *ids;
}

}  // namespace velmor::activities
