/*
 * Reads the ids from the master database, opened read-only. Any Error on the way gives the
 * built-in id instead, but a query that succeeds without rows gives an empty list.
 */
#include "data/tables/parfait_items.h"

#include "core/error.h"
#include "data/sqlite/database.h"

namespace velmor::data {
namespace {

constexpr i64 kKnownParfaitId = 116;

}  // namespace

std::vector<i64> parfait_item_ids_read(const Path& master_mdb) {
  try {
    const Database database(master_mdb, Database::Mode::ReadOnly);
    Statement rows = database.prepare(
        "select id from item_data where item_category = 150 and group_id = 0 order by id");
    std::vector<i64> ids;
    while (rows.step()) ids.push_back(rows.integer(0));
    return ids;
  } catch (const Error&) {
    return {kKnownParfaitId};
  }
}

}  // namespace velmor::data
