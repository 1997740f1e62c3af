// Small readers of a club's member lists.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::activities {

// circle_info.member_num when it reads as a whole number, else the length of circle_user_array,
// else 0.
i64 club_member_count(const DynValue& club_answer);

// Whether the entry's truthy "viewer_id" (0 when it has none or it does not convert) is another.
bool viewer_id_differs(i64 viewer_id, const DynValue& entry);
// Drops every entry of that viewer; the others keep their order.
void list_drop_viewer(DynArray& entries, i64 viewer_id);

}  // namespace velmor::activities
