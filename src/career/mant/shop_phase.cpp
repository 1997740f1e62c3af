#include "career/mant/shop_phase.h"

#include <map>

#include "career/mant/item_use_plan.h"
#include "career/mant/shop_plan.h"
#include "career/purchases/purchase_records.h"
#include "career/purchases/turn_record.h"
#include "career/runner/career_runner.h"
#include "career/runner/state_reload.h"
#include "career/runner/status_log.h"
#include "core/ranges.h"
#include "core/value/lenient.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

// What the request asked for, at the prices of the selection.
i64 attempt_total_cost(const DynValue& exchange) {
  const auto offer_of = [](const DynValue& row) {
    return py_int_or_zero(py_dict_get(row, "shop_item_id"));
  };
  std::map<i64, i64> prices;
  for (const DynValue& row : py_items(exchange["selected"])) {
    prices[offer_of(row)] = py_int_or_zero(row["cost"]);
  }
  i64 total = 0;
  for (const DynValue& row : py_items(exchange["attempt"])) {
    total = saturating_add(total, value_or(prices, offer_of(row)));
  }
  return total;
}

bool state_may_be_stale(const MantTurnRecords& records) {
  return records.shop_reload_needed || records.item_reload_needed ||
         !records.exchange_records.empty() || !records.item_use_records.empty();
}

void item_phase_reload(CareerRunner& runner, DynValue& state) {
  const MantTurnRecords plans = runner.career.mant.since_reload;
  try {
    state = career_state_load(runner, PendingEvents::Leave);
    turn_record_note(runner, state, &plans);
  } catch (const Error& error) {
    kRunnerLog.warn("Item phase reload failure: {}", error.what());
  }
}

}  // namespace

ItemCounts mant_shop_phase(CareerRunner& runner, DynValue& state, const DynValue& chosen_command) {
  MantTurnRecords& records = runner.career.mant.since_reload;
  records.forget_requests();

  const MantSession session = mant_session_of(runner);
  ItemCounts counts;
  counts.bought = mant_shop_plan(session, state);
  counts.used = item_use_plan(session, state, chosen_command, /*pre_race=*/false);
  for (const DynValue& exchange : records.exchange_records) {
    item_buy_attempt_record(runner, state, exchange);
  }
  for (const DynValue& use : records.item_use_records) item_use_attempt_record(runner, state, use);

  const i64 turn = py_int_or(state["data"]["chara_info"]["turn"], runner_current_turn(runner));
  item_shop_record(runner, state, turn);
  if (counts.bought > 0 || counts.used > 0) item_purchase_record(runner, turn, counts);
  if (state_may_be_stale(records)) item_phase_reload(runner, state);
  return counts;
}

void item_buy_attempt_record(CareerRunner& runner, const DynValue& state,
                             const DynValue& exchange) {
  capture_event(runner, "items_buy_attempt", state,
                DynObject{{"selected", list_or_empty(exchange, "selected")},
                          {"attempt", list_or_empty(exchange, "attempt")},
                          {"selected_total_cost", purchase_total_cost(exchange["selected"])},
                          {"attempt_total_cost", attempt_total_cost(exchange)},
                          {"payload", list_or_empty(exchange, "payload")},
                          {"result", purchase_result_summary(exchange["result"])}});
}

void item_use_attempt_record(CareerRunner& runner, const DynValue& state, const DynValue& use) {
  capture_event(runner, "items_use_attempt", state,
                DynObject{{"selected", list_or_empty(use, "selected")},
                          {"attempt", list_or_empty(use, "attempt")},
                          {"payload", list_or_empty(use, "payload")},
                          {"result", purchase_result_summary(use["result"])}});
}

}  // namespace velmor::career
