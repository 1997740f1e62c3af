/*
 * Keeps an account's TP, carats and items, and answers the requests that refill TP or buy alarm
 * clocks. TP is stored as a count plus the time it was counted at; tp_at works out the present
 * amount from the two, and change_tp moves both together. A refill or purchase checks its
 * arguments first, then pays through spend_item or spend_carats, then grants what was paid for,
 * and builds its reply last so that it shows the new balances.
 */
#include "practice/account/wallet.h"

#include <algorithm>

#include "core/ranges.h"
#include "practice/account/account_calls.h"

namespace velmor::practice {
namespace {

constexpr i64 kSecondsPerTp = 600;
constexpr int kTpPerRefill = 30;
constexpr int kCaratsPerRefill = 50;
constexpr int kMostAtOnce = 99;

// A fast clock starts afresh with each run, so the time can lie before the last count.
i64 tp_regained(const Account& account, i64 now) {
  return std::max<i64>(0, now - account.tp_counted_at) / kSecondsPerTp;
}

// The time already waited for the next point is kept.
void change_tp(Account& account, i64 now, int change) {
  // The old total must be read before tp_counted_at moves, since tp_at derives it from that time.
  // With 40 TP counted at 1000 and now at 2500, two points have come back: below the cap, 42
  // becomes the base and 2200 the count time, so 300 seconds of waiting stay in hand. At the cap
  // waiting earns nothing, so the count restarts at now.
  const int before = tp_at(account, now);
  account.tp_counted_at = before >= kMaxTp || now < account.tp_counted_at
                              ? now
                              : account.tp_counted_at + tp_regained(account, now) * kSecondsPerTp;
  account.tp = before + change;
}

int carats_held(const Account& account) { return account.free_carats + account.paid_carats; }

// Free carats go first: paying 50 from 30 free and 100 paid leaves 0 and 80. The check on the sum
// comes before both subtractions, so neither part can fall below zero.
void spend_carats(Call& call, int amount) {
  Account& account = call.account;
  require(carats_held(account) >= amount, "not enough carats");
  const int free = std::min(amount, account.free_carats);
  account.free_carats -= free;
  account.paid_carats -= amount - free;
  call.record(Deed::CaratsSpent, 0, amount);
}

int count_argument(const DynValue& arguments, std::string_view key) {
  const int count = int_argument(arguments, key);
  // The lower bound matters as much as the upper one: a negative count would make spend_carats add
  // carats.
  require(count >= 1 && count <= kMostAtOnce, "the count is out of range");
  return count;
}

// What the client believes it holds must be so: a repeated purchase is then refused.
void require_balance(int claimed, int held) {
  require(claimed == held, "the client's balance is out of date", kStaleBalance);
}

DynValue buy_alarm_clocks(Call& call, int count) {
  spend_carats(call, count * kAlarmClockCarats);
  call.account.items[kAlarmClock] += count;
  call.record(Deed::ItemBought, kAlarmClock, count);
  const DynObject added{{"item_id", kAlarmClock}, {"number", count}};
  return DynObject{{"reward_summary_info", DynObject{{"add_item_list", DynArray{added}}}},
                   {"coin_info", carats_view(call.account)},
                   {"user_item_array", items_view(call.account)}};
}

int clocks_ordered(const DynValue& order) {
  require(int_argument(order, "exchange_id") == kAlarmClockExchange,
          "the market has no such offer");
  return count_argument(order, "count");
}

}  // namespace

int tp_at(const Account& account, i64 now) {
  // An amount above the cap, which a refill can leave, stands as it is; only regained points stop
  // at kMaxTp.
  if (account.tp >= kMaxTp) return account.tp;
  return static_cast<int>(std::min<i64>(kMaxTp, account.tp + tp_regained(account, now)));
}

void set_tp(Account& account, int tp, i64 now) {
  account.tp = tp;
  account.tp_counted_at = now;
}

void spend_tp(Call& call, int amount) {
  require(tp_at(call.account, call.now) >= amount, "not enough TP", kNotEnoughTp);
  change_tp(call.account, call.now, -amount);
  call.record(Deed::TpSpent, 0, amount);
}

int items_held(const Account& account, int item_id) { return value_or(account.items, item_id); }

void spend_item(Call& call, int item_id, int count) {
  require(items_held(call.account, item_id) >= count, "not enough of that item");
  // A row that reaches zero is not removed here, so items_view goes on listing it with number 0.
  call.account.items[item_id] -= count;
  call.record(Deed::ItemSpent, item_id, count);
}

DynValue tp_view(const Account& account, i64 now) {
  const int tp = tp_at(account, now);
  // Reckons from the stored amount and its count time, so the answer does not move while points
  // return: 5 TP below the cap, counted at 1000, is full at 4000. If the clock has fallen behind
  // the count, the wait runs from now instead.
  const i64 full_at = std::min(now, account.tp_counted_at) + (kMaxTp - account.tp) * kSecondsPerTp;
  return DynObject{
      {"current_tp", tp}, {"max_tp", kMaxTp}, {"max_recovery_time", tp >= kMaxTp ? 0 : full_at}};
}

DynValue carats_view(const Account& account) {
  return DynObject{{"fcoin", account.free_carats}, {"coin", account.paid_carats}};
}

DynValue items_view(const Account& account) {
  DynArray rows;
  for (const auto& [id, count] : account.items) {
    rows.push_back(DynObject{{"item_id", id}, {"number", count}});
  }
  return rows;
}

DynValue refill_tp_with_item(Call& call) {
  const int item_id = call.number("item_id");
  const int count = count_argument(call.arguments, "item_num");
  require(is_one_of(item_id, kSmallDrink, kLargeDrink, kEventDrink), "that item restores no TP");
  require_balance(call.number("client_own_num"), items_held(call.account, item_id));
  spend_item(call, item_id, count);
  // Three small drinks give 30 TP and three of another kind 90; the result may pass kMaxTp.
  change_tp(call.account, call.now, count * (item_id == kSmallDrink ? 10 : kTpPerRefill));
  return DynObject{{"tp_info", tp_view(call.account, call.now)},
                   {"user_item_array", items_view(call.account)}};
}

DynValue refill_tp_with_carats(Call& call) {
  const int count = count_argument(call.arguments, "count");
  require_balance(call.number("client_own_num"), carats_held(call.account));
  // Two refills cost 100 carats and give 60 TP.
  spend_carats(call, count * kCaratsPerRefill);
  change_tp(call.account, call.now, count * kTpPerRefill);
  return DynObject{{"tp_info", tp_view(call.account, call.now)},
                   {"coin_info", carats_view(call.account)}};
}

DynValue show_market(Call&) {
  return DynObject{{"limit_list", DynArray{}}, {"disabled_id_array", DynArray{}}};
}

DynValue trade(Call& call) {
  const int count = clocks_ordered(call.arguments);
  require_balance(call.number("current_num"), carats_held(call.account));
  return buy_alarm_clocks(call, count);
}

DynValue trade_many(Call& call) {
  const DynArray& orders = list_argument(call.arguments, "exchange_item_info_array");
  // Exactly one order must be present before front() is called, which is undefined on an empty
  // list.
  require(orders.size() == 1, "the market has one offer");
  return buy_alarm_clocks(call, clocks_ordered(orders.front()));
}

}  // namespace velmor::practice
