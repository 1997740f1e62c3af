/*
 * Sends purchases and item uses to the game and brings the career state in line with the answer. A
 * purchase is checked against the snapshot before it goes out, while a use is sent as the caller
 * lists it. The reply is then merged into the state, or the career is loaded again if the reply is
 * not enough or the refusal casts doubt on the state. Outcomes, payloads and refused ids go into
 * the session's since_reload records, which later choices and the status texts read. A refused
 * request is logged and answered with 0 or false.
 */
#include "career/mant/item_requests.h"

#include <algorithm>

#include "career/runner/career_error.h"
#include "career/runner/state_reload.h"
#include "career/state/reply_readers.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "game/api/career_api.h"

namespace velmor::career {
namespace {

constexpr Logger kClientLog("client");

// After these refusals the game may see the career otherwise than we do.
bool item_error_needs_reload(const Error& error) {
  return career_error_has_code(
      error, {result_code::kSessionExpired, result_code::kRefused, result_code::kBusy});
}

void pace(game::CareerApi& api) {
  attempt([&] { api.pacing_wait(game::CareerPause::Thinking); });
}

// A plain load, unlike career_state_load: the record of what was refused has to outlast it.
void career_reload_after_item(game::CareerApi& api, DynValue& state) {
  try {
    DynValue reply = api.load_career();
    // When the load fails or brings no data, the caller's state stays as it was, so there is still
    // one to go on with.
    if (reply["data"].is_object()) state = load_reply_flatten(std::move(reply));
  } catch (const Error& error) {
    kClientLog.warn("career reload failed: {}", error.message());
  }
}

// The reply holds only what has changed.
void item_reply_apply(game::CareerApi& api, DynValue& state, const DynValue& reply) {
  if (!reply["data"].is_object()) return career_reload_after_item(api, state);

  DynValue& data = state.slot("data");
  for (const auto& [key, value] : reply["data"].members()) {
    DynValue& known = data.slot(key);
    // Objects are merged one level deep: a reply with just a new energy in "chara_info" keeps her
    // other fields. Arrays and plain values are replaced whole, and so is what lies deeper.
    if (known.is_object() && value.is_object()) {
      known.as_object()->update(value.members());
    } else {
      known = value;
    }
  }
  // The later steps need the trainee herself, so a state without her is loaded anew.
  if (data["chara_info"].members().empty()) career_reload_after_item(api, state);
}

DynValue success_record(i64 turn, const DynArray& payload) {
  return DynObject{{"result", "ok"}, {"turn", turn}, {"payload", payload}};
}

DynValue failure_record(i64 turn, const DynArray& payload, const Error& error) {
  return DynObject{
      {"result", "failed"}, {"turn", turn}, {"error", error.message()}, {"payload", payload}};
}

// The report's status is taken as it stands, so the record has to be made after the request has
// been answered.
DynValue request_record(i64 turn, const MantPlanReport& report, DynArray attempt) {
  return DynObject{{"turn", turn},
                   {"selected", report.selected},
                   {"attempt", std::move(attempt)},
                   {"payload", report.payload},
                   {"result", report.status}};
}

// The four lists run in step, one place for each accepted pick. `payload` is what the game
// receives, while `attempt` adds the cost and the name for the records.
struct Order {
  DynArray payload;
  DynArray attempt;
  std::vector<std::string_view> names;
  std::vector<i64> shop_item_ids;
  i64 total_cost = 0;
};

// Of two offers with one id the game goes by the later, so each pick is checked against that.
Order checked_order(const MantTurnSnapshot& snapshot, std::span<const ShopOffer> picks) {
  Order order;
  for (const ShopOffer& pick : picks) {
    const auto offer = std::ranges::find(snapshot.offers.rbegin(), snapshot.offers.rend(),
                                         pick.shop_item_id, &ShopOffer::shop_item_id);
    if (offer == snapshot.offers.rend() || offer->expired(snapshot.turn) || offer->sold_out())
      continue;
    // The cost is that of the offer found, not of the pick. The sum saturates, so an overflow
    // cannot wrap round to something affordable.
    const i64 total_cost = saturating_add(order.total_cost, offer->cost());
    // A pick that is too dear is passed over, and later ones may still fit: with 100 coins, costs
    // of 70, 50 and 30 buy the first and the third.
    if (total_cost > snapshot.coins) continue;

    // Neither the pick's item nor its shop_item_id is tested before it is dereferenced, so picks
    // must be of catalogue items and carry an id.
    const MantItem& item = *pick.item();
    const i64 held = snapshot.held_items.count(item.item_id);
    order.payload.push_back(DynObject{{"shop_item_id", pick.shop_item_id}, {"current_num", held}});
    order.attempt.push_back(DynObject{{"shop_item_id", pick.shop_item_id},
                                      {"cost", offer->cost()},
                                      {"current_num", held},
                                      {"name", item.name}});
    order.names.push_back(item.name);
    order.shop_item_ids.push_back(*pick.shop_item_id);
    order.total_cost = total_cost;
  }
  return order;
}

bool send_order(const MantSession& session, const MantTurnSnapshot& snapshot, const Order& order,
                DynValue& state) {
  MantTurnRecords& records = session.run.since_reload;
  const std::string names = join(order.names, ", ");
  pace(session.api);
  kMantLog.info("MANT shop: buying {} (coins {})", names, snapshot.coins);
  try {
    const DynValue reply = session.api.exchange_items(order.payload, snapshot.turn);
    // When the reply names no coins, the costs are taken off instead: 300 coins less 75 leave 225.
    const i64 coins_left = json_int(reply["data"]["free_data_set"]["coin_num"])
                               .value_or(snapshot.coins - order.total_cost);
    kMantLog.info("MANT shop: bought {} (coins {} -> {})", names, snapshot.coins, coins_left);
    // An exchange that went through lifts the ban on offers refused earlier.
    records.rejected_shop_items.clear();
    records.shop.status = success_record(snapshot.turn, order.payload);
    records.shop.status.set("start_mant_coin", snapshot.coins);
    records.shop.status.set("mant_coin", coins_left);
    item_reply_apply(session.api, state, reply);
    return true;
  } catch (const Error& error) {
    kMantLog.error("MANT shop: exchange failed on turn {}: {}", snapshot.turn, error.message());
    // The order went out as one request, so its offers are marked as refused together, whatever
    // the error was.
    records.rejected_shop_items.insert(order.shop_item_ids.begin(), order.shop_item_ids.end());
    records.shop.status = failure_record(snapshot.turn, order.payload, error);
    if (item_error_needs_reload(error)) {
      records.shop_reload_needed = true;
      career_reload_after_item(session.api, state);
    }
    return false;
  }
}

// What is sent is the payload in records.items, so item_use_send has to fill that from the same
// `items` first.
bool send_use(const MantSession& session, i64 turn, const ItemList& items, DynValue& state) {
  MantTurnRecords& records = session.run.since_reload;
  pace(session.api);
  try {
    const DynValue reply = session.api.use_items(records.items.payload, turn);
    records.failed_item_ids.clear();
    for (const auto& [item, count] : items) {
      // These ids are kept in the run itself, apart from the since_reload records; immediate_items
      // reads them to leave such goods out from then on.
      if (item->kind == MantItemKind::OnceOnlyGoods)
        session.run.used_once_items.insert(item->item_id);
    }
    records.items.status = success_record(turn, records.items.payload);
    item_reply_apply(session.api, state, reply);
    return true;
  } catch (const Error& error) {
    kMantLog.error("MANT items: use failed on turn {}: {}", turn, error.message());
    records.items.status = failure_record(turn, records.items.payload, error);
    if (item_error_needs_reload(error)) {
      records.item_reload_needed = true;
      // Items are barred just for the errors that also call for a reload. After another error,
      // such as a lost connection, they may be tried again.
      for (const auto& [item, count] : items) records.failed_item_ids.insert(item->item_id);
      career_reload_after_item(session.api, state);
    }
    return false;
  }
}

}  // namespace

i64 mant_shop_exchange(const MantSession& session, const MantTurnSnapshot& snapshot,
                       std::span<const ShopOffer> picks, DynValue& state) {
  MantTurnRecords& records = session.run.since_reload;
  const Order order = checked_order(snapshot, picks);
  // With no pick left nothing is sent and no exchange is recorded; the status alone tells that the
  // order was skipped.
  if (order.payload.empty()) {
    records.shop.status = DynObject{{"skip", "preflight_failed"}, {"mant_coin", snapshot.coins}};
    return 0;
  }
  records.shop.payload = order.payload;
  const bool bought = send_order(session, snapshot, order, state);
  // Failed exchanges are recorded too, and items_bought_list passes over them by their status.
  records.exchange_records.push_back(request_record(snapshot.turn, records.shop, order.attempt));
  return bought ? std::ssize(order.payload) : 0;
}

i64 item_use_send(const MantSession& session, const MantTurnSnapshot& snapshot,
                  const ItemList& items, DynValue& state) {
  MantTurnRecords& records = session.run.since_reload;
  MantPlanReport& report = records.items;
  // The report is reused from one use to the next, so the entries of the last one have to go
  // first.
  report.selected.clear();
  report.payload.clear();
  for (const auto& [item, count] : items) {
    report.selected.push_back(
        DynObject{{"name", item->name}, {"item_id", item->item_id}, {"use_num", count}});
    report.payload.push_back(DynObject{{"item_id", item->item_id},
                                       {"use_num", count},
                                       {"current_num", snapshot.held_items.count(item->item_id)}});
  }
  const bool used = send_use(session, snapshot.turn, items, state);
  records.item_use_records.push_back(request_record(snapshot.turn, report, report.payload));
  // This counts different items, not units: 3 of Vita 20 and one cupcake give 2.
  return used ? items.size() : 0;
}

}  // namespace velmor::career
