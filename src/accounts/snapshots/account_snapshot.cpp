#include "accounts/snapshots/account_snapshot.h"

#include "core/value/value.h"

namespace velmor::accounts {
namespace {

void index_trained_charas(AccountSnapshot& snapshot, const DynValue& source) {
  for (const DynValue& record : py_items(source.get("succession_trained_chara_array"))) {
    if (!py_dict_get(record, "trained_chara_id").truthy()) continue;
    const i64 owner = py_int_or_zero(record["owner_viewer_id"]);
    const std::string id = std::to_string(py_int(record["trained_chara_id"]));
    if (owner != 0) snapshot.trained_by_key.set(fmt::format("({}, {})", owner, id), record);
    snapshot.trained_by_key.set(id, record);
    if (!snapshot.trained_by_id.contains(id)) snapshot.trained_by_id.set(id, record);
  }
}

}  // namespace

const DynValue& held_item_list(const DynValue& data) {
  return py_or(data["item_list"], data["user_item_array"]);
}

DynValue item_list_count(const DynValue& items, i64 item_id) {
  for (const DynValue& item : py_items(items)) {
    if (py_dict_get(item, "item_id") == item_id) return py_dict_get(item, "number", 0);
  }
  return 0;
}

void account_snapshot_read(AccountSnapshot& snapshot, const DynValue& data) {
  DynValue& account = snapshot.account_data;
  if (const DynValue& tp = data.get("tp_info"); tp.truthy()) {
    account.set("tp_info", py_dict_from(tp));
  }
  if (const DynValue& items = held_item_list(data); !items.items().empty()) {
    account.set("current_money", item_list_count(items, kMoneyItemId));
    account.set("succession_rank_point", item_list_count(items, kSuccessionPointItemId));
  }
  if (const DynValue* difficulties = data.find("single_mode_difficulty_info_array")) {
    account.set("difficulty_info_array", *difficulties);
  }
  index_trained_charas(snapshot, data["succession_trained_chara_data"]);
  index_trained_charas(snapshot, data["event_succession_trained_chara_data"]);
  for (const std::string_view key : {"chara_list", "user_chara_array", "chara_data_array"}) {
    if (data[key].items().empty()) continue;
    account.set("chara_list", data[key]);
    break;
  }
}

}  // namespace velmor::accounts
