/*
 * Removes marks from an accounts document in memory; saving it is up to the caller.
 */
#include "accounts/store/document_marks.h"

#include "core/text/text.h"

namespace velmor::accounts {

bool clear_datalink_fields(DynObject& account) {
  // Both removals run before the test; joined by || directly, a hit on the first would leave the
  // second in place.
  const bool was_refused = account.swap_remove("datalink_refused").has_value();
  const bool had_retry_time = account.swap_remove("datalink_retry_at").has_value();
  return was_refused || had_retry_time;
}

bool clear_empty_seat_mark(DynObject& document, std::string_view steam_id) {
  const std::string_view key = py_strip(steam_id);
  if (key.empty() || !document["empty_seats"].contains(key)) return false;
  document.find("empty_seats")->ensure_object().swap_remove(key);
  return true;
}

}  // namespace velmor::accounts
