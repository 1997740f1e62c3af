/*
 * Picks the held items that suit the turn, has them sent and leaves a table that explains the
 * choice. item_use_plan reads a snapshot from the state, lets choose_items pick, drops what the
 * game has already refused and passes the rest to item_use_send. The report goes into the
 * session's since_reload records and its rows are written before the request, so they tell what
 * was planned, not what was accepted.
 */
#include "career/mant/item_use_plan.h"

#include "career/mant/item_choice.h"
#include "career/mant/item_requests.h"
#include "career/state/reply_readers.h"
#include "core/text/text.h"

namespace velmor::career {
namespace {

// `used` has to be the list after the refusals are taken out: an item that was chosen but refused
// before then reads as not selected, with "failed_this_turn" as its reason.
DynArray item_rows(const MantTurnSnapshot& snapshot, const DynValue& command, const ItemList& used,
                   const std::set<i64>& failed_item_ids) {
  DynObject context;
  for (const std::string_view key : {"command_type", "command_id", "command_group_id"}) {
    context.set(key, json_int(command[key]).value_or(0));
  }
  DynArray rows;
  for (const auto& [item, count] : snapshot.held_items.sorted_by_name()) {
    if (count <= 0) continue;
    const bool selected = used.has(item->item_id);
    const DynValue skip_reason =
        failed_item_ids.contains(item->item_id) ? "failed_this_turn" : "not_useful_now";
    rows.push_back(DynObject{{"name", item->name},
                             {"item_id", item->item_id},
                             {"current_num", count},
                             {"selected", selected},
                             {"skip_reason", selected ? DynValue() : skip_reason},
                             {"reason", selected ? DynValue("selected") : skip_reason},
                             {"turn", snapshot.turn},
                             {"context", context}});
  }
  return rows;
}

// A count of 3 gives the name three times. Counts must not be negative, as the cast to size_t
// would make them huge.
std::string name_of_each_unit(const ItemList& items) {
  std::vector<std::string_view> names;
  for (const auto& [item, count] : items) {
    names.insert(names.end(), static_cast<size_t>(count), item->name);
  }
  return join(names, ", ");
}

}  // namespace

i64 item_use_plan(const MantSession& session, DynValue& state, const DynValue& command,
                  bool pre_race) {
  MantTurnRecords& records = session.run.since_reload;
  const MantTurnSnapshot snapshot = mant_turn_snapshot_read(state);
  // Only the report starts afresh; the refused ids and the request records have to outlast it.
  records.items = {};
  const auto skip = [&](std::string_view reason) {
    records.items.status = DynObject{{"skip", reason}};
    return 0;
  };
  if (!snapshot.held_items.has_any()) return skip("no_owned");

  const ItemList chosen = choose_items({.config = session.config,
                                        .snapshot = snapshot,
                                        .run = session.run,
                                        .command = command,
                                        .pre_race = pre_race,
                                        .remaining_training_turns = remaining_training_turns(
                                            snapshot, session.settings, &session.race_map)});
  const ItemList items = without_failed_items(chosen, records);
  // Comes before the two exits below, so a turn that uses nothing still explains what was kept.
  records.items.rows = item_rows(snapshot, command, items, records.failed_item_ids);
  if (chosen.empty()) return skip("no_targets");
  // Something was worth using here, but the game had refused all of it.
  if (items.empty()) return skip("empty_payload");

  if (!pre_race) kMantLog.info("MANT items: using {}", name_of_each_unit(items));
  return item_use_send(session, snapshot, items, state);
}

ItemList without_failed_items(const ItemList& items, const MantTurnRecords& records) {
  ItemList kept;
  for (const auto& [item, count] : items) {
    if (!records.failed_item_ids.contains(item->item_id)) kept.add(item->item_id, count);
  }
  return kept;
}

}  // namespace velmor::career
