/*
 * Collects the ids that two selections, a run request, an extra list and a dailies request refer
 * to into one set, where 0 stands for no id.
 */
#include "roster/veterans/veterans_in_use.h"

#include "core/value/lenient.h"
#include "data/tables/record_values.h"

namespace velmor::roster {
namespace {

bool is_borrowed(const DynValue& entry) {
  return entry["_is_guest"].truthy() || entry["viewer_id"].truthy() || entry["is_rental"].truthy();
}

VeteranIds selection_veteran_ids(const DynValue& selection) {
  VeteranIds ids;
  for (const DynValue& entry : py_items(selection.get("veterans"))) {
    // A borrowed entry is left out, or its number would protect an own veteran that happens to
    // share it.
    if (!is_borrowed(entry)) ids.insert(data::int_or_zero_lenient(entry["instance_id"]));
  }
  return ids;
}

}  // namespace

VeteranIds run_request_parent_ids(const DynValue& request) {
  VeteranIds ids;
  for (const std::string_view key : {"parent_id_1", "parent_id_2", "backup_parent_id"}) {
    // An id that reads as 0 fails this condition, so the result holds no 0.
    if (const i64 id = quiet_int(request.get(key))) ids.insert(id);
  }
  return ids;
}

VeteranIds protected_veteran_ids(const DynValue& selection, const DynValue& settings,
                                 const DynValue& extra) {
  VeteranIds ids = selection_veteran_ids(selection);
  ids.merge(selection_veteran_ids(settings.get("selection")));
  ids.merge(run_request_parent_ids(settings["last_run_request"]));
  for (const DynValue& id : py_items(extra)) ids.insert(data::int_or_zero_lenient(id));
  ids.insert(data::int_or_zero_lenient(settings["last_dailies_request"].get("trained_chara_id")));
  // The lenient reads above may have added a 0.
  ids.erase(0);
  return ids;
}

}  // namespace velmor::roster
