/*
 * Decides whether an alarm clock may be bought with carats and carries the purchase out.
 * clock_buy_gate checks the policy, the stops and the career's limit, clock_purchase checks this
 * turn and the balance, and exchange_carats talks to the game. State outlives a call in two
 * places: runner.clock_stops holds for the run, and the clock memory of the career holds the
 * number bought, the tried turn and the clocks_off flag.
 */
#include "career/racing/clock_purchase.h"

#include "career/racing/continues.h"
#include "career/runner/career_error.h"
#include "career/runner/career_runner.h"
#include "career/runner/status_log.h"
#include "core/ranges.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "game/api/career_api.h"
#include "game/api/exchange_time.h"

namespace velmor::career {
namespace {

constexpr i64 kClockExchange = 9001;
constexpr i64 kClockPrice = 10;  // in carats
constexpr i64 kDefaultBuyLimit = 3;

// Tells why there is no purchase, and answers false.
bool not_bought(CareerRunner& runner, i64 turn, std::string_view reason) {
  turn_detail_log(runner, "race_clock_buy", turn, reason);
  return false;
}

bool purchase_failed(CareerRunner& runner, i64 turn, std::string_view reason) {
  // clocks_off reaches further than buying: continue_available in race_clocks.cpp also refuses
  // continues once it is set. An exchange that is not on offer sets purchases_stopped alone, so
  // clocks already held stay usable.
  runner.clock_stops.purchases_stopped = true;
  runner.career.racing.clocks.clocks_off = true;
  return not_bought(runner, turn, reason);
}

i64 clocks_added(const DynValue& data) {
  i64 added = 0;
  for (const DynValue& row : data["reward_summary_info"]["add_item_list"].items()) {
    if (row["item_id"].as_int() != kAlarmClockItem) continue;
    added = saturating_add(added, row["number"].as_int().value_or(0));
  }
  return added;
}

std::string balance_text(i64 before, const DynValue& coin_info) {
  // Adds both balances: 350 before, with fcoin 300 and coin 40 in the reply, gives " (350 -> 340
  // carats)".
  const i64 after = saturating_add(quiet_int(coin_info["fcoin"]), quiet_int(coin_info["coin"]));
  if (coin_info.is_null() || after < 0) return {};
  return fmt::format(" ({} -> {} carats)", with_thousands(before), with_thousands(after));
}

bool exchange_carats(CareerRunner& runner, i64 turn, i64 carats) {
  const DynValue offers = runner.api.item_show_exchange();
  if (contains(json_int_list(offers["data"]["disabled_id_array"]), kClockExchange)) {
    runner.clock_stops.purchases_stopped = true;
    return not_bought(runner, turn,
                      fmt::format("not buying - the game does not offer exchange {} now (no more "
                                  "clock purchases this run)",
                                  kClockExchange));
  }
  const std::string listed_at =
      game::exchange_time_text(offers.get("data_headers").get("servertime"), runner.clock.now());
  const DynValue reply = runner.api.item_exchange(kClockExchange, 1, carats, listed_at);
  // An answer is not proof of a purchase; the reply has to list at least one added alarm clock, or
  // it is handled like a failed call.
  if (clocks_added(reply["data"]) <= 0) {
    return purchase_failed(runner, turn,
                           "purchase answered without an alarm clock in the reply - no continue, "
                           "no more clock purchases this run");
  }
  turn_detail_log(runner, "race_clock_buy", turn,
                  fmt::format("bought 1 alarm clock for {} carats{}", kClockPrice,
                              balance_text(carats, reply["data"]["coin_info"])));
  return true;
}

bool clock_purchase(CareerRunner& runner, i64 turn) {
  std::optional<i64>& tried_turn = runner.career.racing.clocks.purchase_tried_turn;
  if (tried_turn == turn) {
    return not_bought(runner, turn, "not buying - already tried once for this race");
  }
  const i64 carats = runner.api.coin_balance();
  if (carats < kClockPrice) {
    return not_bought(runner, turn,
                      fmt::format("skipped - {} carats on hand, a clock costs {}",
                                  with_thousands(carats), kClockPrice));
  }
  // Set before the request, so a call that fails after reaching the game is not sent again for
  // this turn. The balance check comes earlier and leaves the turn open for another try.
  tried_turn = turn;
  try {
    return exchange_carats(runner, turn, carats);
  } catch (const Error& error) {
    // A stop by the user is not a purchase failure: it has to travel on and must not switch the
    // clocks off.
    if (is_user_stop(error)) throw;
    return purchase_failed(
        runner, turn,
        fmt::format("purchase failed - no more clock purchases this run ({})", error.what()));
  }
}

}  // namespace

bool clock_buy_gate(CareerRunner& runner, i64 turn) {
  const DynValue& settings = runner.career.settings;
  if (clock_policy_read(settings) != ClockPolicy::Buy) {
    if (settings["clock_policy"].truthy()) return false;
    return not_bought(runner, turn, "skipped - buying not enabled");
  }
  if (runner.clock_stops.purchases_stopped) return false;

  ClockMemory& memory = runner.career.racing.clocks;
  if (memory.clocks_off) {
    return not_bought(
        runner, turn,
        "not buying - clocks are off for this career (an earlier clock call was refused)");
  }
  const i64 limit = py_int_or_zero(py_dict_get(settings, "clock_buy_limit", kDefaultBuyLimit));
  // With the default of 3, the fourth purchase is refused; a limit of 0 or less refuses the first.
  if (memory.clocks_bought >= limit) {
    return not_bought(runner, turn,
                      fmt::format("not buying - already bought {} clock(s) this career (limit {})",
                                  memory.clocks_bought, limit));
  }
  if (!clock_purchase(runner, turn)) return false;
  ++memory.clocks_bought;
  return true;
}

}  // namespace velmor::career
