/*
 * Turns shop data and the records of item requests into texts for the run's status.
 * item_shop_record fills the turn's details with the offers and the stock, and
 * item_purchase_record adds up the counts and lists the names once the requests are done. Both
 * gather their texts first and then hold the run state's lock until they return. The records come
 * from the MantRunState, where the code that sends item requests leaves them.
 */
#include "career/mant/item_phase.h"

#include "career/runner/career_runner.h"
#include "career/runner/status_log.h"
#include "core/value/value.h"
#include "data/routes/route_tables.h"
#include "data/snapshot/game_data_snapshot.h"

namespace velmor::career {
namespace {

constexpr i64 kUnknownPrice = 9999;

// The outer "result" is the status of the request, and the inner one its outcome, "ok" or
// "failed".
bool went_through(const DynValue& record) { return record["result"]["result"].text() == "ok"; }

std::string item_name_of(i64 item_id) {
  const MantItem* item = mant_item_lookup(item_id);
  return item ? std::string(item->name) : std::to_string(item_id);
}

DynArray catalog_texts(const DynValue& shop, i64 turn) {
  DynArray texts;
  for (const DynValue& offer : py_items(py_dict_get(shop, "pick_up_item_info_array"))) {
    const i64 taken = py_int_or_zero(py_dict_get(offer, "item_buy_num"));
    // Without a limit of its own an offer is gone after one purchase.
    if (taken >= py_int_or(offer["limit_buy_count"], 1)) continue;
    // A last turn of 0 means no end. An offer that ends on turn 30 is still listed on turn 30 and
    // dropped on 31.
    if (const i64 last = py_int_or_zero(offer["limit_turn"]); last > 0 && last < turn) continue;
    const i64 item_id = py_int_or_zero(offer["item_id"]);
    const MantItem* item = mant_item_lookup(item_id);
    const i64 price = py_int_or(offer["coin_num"], item ? item->price : kUnknownPrice);
    texts.push_back(fmt::format("{}({})", item_name_of(item_id), price));
  }
  return texts;
}

DynArray held_texts(const DynValue& shop) {
  DynArray texts;
  for (const DynValue& row : py_items(shop["user_item_info_array"])) {
    const i64 item_id = py_int_or_zero(py_dict_get(row, "item_id"));
    const i64 count = py_int_or_zero(py_or(row["num"], py_or(row["current_num"], row["item_num"])));
    if (count > 0) texts.push_back(fmt::format("{} x{}", item_name_of(item_id), count));
  }
  return texts;
}

}  // namespace

// The config is parsed from the settings anew at each call, so a session keeps the settings it was
// made with. The career's data and route tables must be loaded by then, as both are dereferenced.
MantSession mant_session_of(CareerRunner& runner) {
  CareerState& career = runner.career;
  return {.api = runner.api,
          .run = career.mant,
          .settings = career.settings,
          .race_map = career.data->route_tables->race_map,
          .config = mant_config_parse(career.settings)};
}

void item_shop_record(CareerRunner& runner, const DynValue& state, i64 turn) {
  const DynValue& shop = state.get("data").get("free_data_set");
  DynObject listing;
  if (!shop.is_null()) {
    listing = {{"catalog", catalog_texts(shop, turn)}, {"items_held", held_texts(shop)}};
  }

  const auto shared = runner.run_state.lock();
  const DynValue* before = shared->status["turn_details"].find(std::to_string(turn - 1));
  // On turn 1, or when the turn before left no details, the listing stays empty and the update
  // below adds nothing.
  if (shop.is_null() && turn > 1 && before) {
    listing = {{"catalog", (*before)["catalog"].items()},
               {"items_held", (*before)["items_held"].items()}};
  }
  turn_detail_slot(shared->status, turn).update(listing);
}

void item_purchase_record(CareerRunner& runner, i64 turn, ItemCounts counts) {
  // The names come from the records in since_reload and the counts from the caller, so a second
  // call on the same records would list the names twice.
  const MantTurnRecords& records = runner.career.mant.since_reload;
  std::vector<std::string> used;
  for (const DynValue& use : records.item_use_records) {
    for (std::string& name : items_used_list(use)) used.push_back(std::move(name));
  }
  const std::string time_text = runner.clock.time_text();

  const auto shared = runner.run_state.lock();
  DynObject& status = shared->status;
  const auto book = [&](std::string_view key, std::string_view action, i64 count,
                        const std::vector<std::string>& names) {
    // The total is written even for a count of 0, so the key is there from the first call on; the
    // turn's details are left alone then.
    status.set(key, py_int_or_zero(status[key]) + count);
    if (count == 0) return;
    turn_detail_push(status, action, turn, std::to_string(count), time_text);
    turn_detail_extend(status, turn, key, names);
  };
  book("items_bought", "items_buy", counts.bought, items_bought_list(records.exchange_records));
  book("items_used", "items_use", counts.used, used);
}

std::vector<std::string> items_bought_list(const DynArray& exchange_records) {
  std::vector<std::string> lines;
  for (const DynValue& exchange : exchange_records) {
    if (!went_through(exchange)) continue;
    const DynValue& result = exchange["result"];
    // The coin line comes once per exchange, ahead of its names, so two items bought together make
    // three lines. send_order puts both coin figures into the status.
    lines.push_back(fmt::format("Coins: {} -> {}", result["start_mant_coin"], result["mant_coin"]));
    for (const DynValue& row : exchange["attempt"].items()) lines.push_back(row["name"].text());
  }
  return lines;
}

std::vector<std::string> items_used_list(const DynValue& use_record) {
  std::vector<std::string> names;
  if (!went_through(use_record)) return names;
  for (const DynValue& row : use_record["selected"].items()) {
    // The name is repeated for each unit: 3 of Vita 20 give three entries. A `use_num` below 0
    // would turn into a huge size_t, so it must not occur.
    names.insert(names.end(), static_cast<size_t>(py_int(row["use_num"])), row["name"].text());
  }
  return names;
}

}  // namespace velmor::career
