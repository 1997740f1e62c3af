/*
 * Counts a club's members and filters entries by viewer, taking a value that does not convert as
 * absent instead of failing.
 */
#include "activities/social/club/club_members.h"

#include <algorithm>

#include "core/value/value.h"

namespace velmor::activities {

i64 club_member_count(const DynValue& club_answer) {
  const DynValue& info = club_answer["circle_info"];
  if (const DynValue* member_num = info.is_object() ? info.find("member_num") : nullptr) {
    // A bool is refused even where it converts, so true is not taken for a count of one.
    if (const auto number = try_int(*member_num); number && !member_num->is_bool()) return *number;
  }
  if (const DynArray* users = club_answer["circle_user_array"].as_array()) {
    return static_cast<i64>(users->size());
  }
  return 0;
}

bool viewer_id_differs(i64 viewer_id, const DynValue& entry) {
  const DynValue& id = entry["viewer_id"];
  // Entries without a readable id share the number 0, so dropping viewer 0 removes them all.
  const i64 own = id.truthy() ? try_int(id).value_or(0) : 0;
  return own != viewer_id;
}

void list_drop_viewer(DynArray& entries, i64 viewer_id) {
  std::erase_if(entries,
                [&](const DynValue& entry) { return !viewer_id_differs(viewer_id, entry); });
}

}  // namespace velmor::activities
