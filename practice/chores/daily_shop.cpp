// The Daily Shop: limited goods open for the game day, each with its exchange limit, paid for in
// held items. An exchange must name the open count it was shown and the number of each item paid
// that the account holds, so that one sent twice is refused.
#include <fmt/core.h>

#include <algorithm>
#include <map>

#include "core/ranges.h"
#include "practice/account/wallet.h"
#include "practice/chores/chores_calls.h"
#include "practice/chores/chores_content.h"

namespace velmor::practice {
namespace {

// Shown with each good and expected back in each order.
constexpr int kOpenCount = 1;

// Gives a pointer into the constant table, so it stays valid and two orders of one good hold the
// same pointer. An unknown id gives null.
const ShopGood* good_of(int exchange_id) {
  const auto good = std::ranges::find(kShopGoods, exchange_id, &ShopGood::exchange_id);
  return good == kShopGoods.end() ? nullptr : &*good;
}

// A good without an entry has not been exchanged since the day turned, and counts as 0.
int exchanged(const Account& account, int exchange_id) {
  const auto count = account.chores.goods_exchanged.find(exchange_id);
  return count == account.chores.goods_exchanged.end() ? 0 : count->second;
}

bool disabled(const Account& account, int exchange_id) {
  return contains(account.chores.goods_disabled, exchange_id);
}

struct Order {
  const ShopGood* good = nullptr;
  int count = 0;
};

// Checks the order lines without changing the account; goods and payment move only after the whole
// list has passed.
std::vector<Order> orders_checked(const Call& call) {
  std::vector<Order> orders;
  for (const DynValue& item : list_argument(call.arguments, "exchange_item_info_array")) {
    const ShopGood* good = good_of(int_argument(item, "exchange_id"));
    require(good && !call.account.chores.goods_closed, "that good is not on sale");
    require(!disabled(call.account, good->exchange_id), "that good is disabled");
    require(int_argument(item["ex_param"], "open_count") == kOpenCount,
            "the open count is not the one shown");
    const int count = int_argument(item, "count");
    require(count >= 1, "nothing ordered");
    const int ordered =
        count + static_cast<int>(std::ranges::count(orders, good, &Order::good)) * count;
    // A limit of 0 counts as 1. For good 8101, with limit 2 and one already exchanged, a single
    // order of 1 passes and one of 2 is refused.
    require(exchanged(call.account, good->exchange_id) + ordered <= std::max(good->limit, 1),
            "the good's limit is reached", kWrongState);
    orders.push_back({good, count});
  }
  require(!orders.empty(), "nothing ordered");
  return orders;
}

}  // namespace

DynValue limited_shop_show(Call& call) {
  // Turned before the counts are read, or yesterday's exchanges would show as today's.
  chores_day_turn(call.account, call.now);
  DynArray goods;
  if (!call.account.chores.goods_closed) {
    for (const ShopGood& good : kShopGoods) {
      goods.push_back(DynObject{{"reward_id", good.reward_id},
                                {"exchange_count", exchanged(call.account, good.exchange_id)},
                                {"open_count", kOpenCount}});
    }
  }
  // Disabled goods stay in the goods list and are named here as well; a closed shop still answers
  // these ids, beside an empty goods list.
  DynArray disabled_ids;
  for (const int id : call.account.chores.goods_disabled) disabled_ids.push_back(id);
  return DynObject{{"disabled_id_array", std::move(disabled_ids)},
                   {"limited_goods_info_array", std::move(goods)}};
}

DynValue limited_shop_exchange(Call& call) {
  chores_day_turn(call.account, call.now);
  const std::vector<Order> orders = orders_checked(call);
  require(call.arguments["get_list_time"].is_string(), "no list time");
  std::map<int, int> claimed;
  for (const DynValue& used : list_argument(call.arguments, "use_item_info_array")) {
    claimed[int_argument(used, "item_id")] = int_argument(used, "number");
  }
  // Prices are summed by the item paid, so that goods sharing one are covered together: two of
  // 8101 and one of 8102 need 2 * 300 + 900 = 1500 of item 59.
  std::map<int, int> price;
  for (const Order& order : orders)
    price[order.good->pay_item_id] += order.good->price * order.count;
  for (const auto& [item, amount] : price) {
    const auto stated = claimed.find(item);
    require(stated != claimed.end(), "an item paid is not named");
    // A repeated request still names the number held before the first one was paid, and fails here
    // as stale.
    require(stated->second == call.account.items[item], "the number held is not that",
            kStaleBalance);
    require(call.account.items[item] >= amount, "not enough to pay");
  }
  // Runs only once each item paid has been checked, so an order list is carried out whole or not
  // at all.
  for (const Order& order : orders) {
    const ShopGood& good = *order.good;
    call.account.items[good.pay_item_id] -= good.price * order.count;
    call.account.items[good.change_item_id] += order.count;
    call.account.chores.goods_exchanged[good.exchange_id] += order.count;
    call.record(Deed::GoodsExchanged, good.exchange_id, good.price * order.count,
                fmt::format("paid in item {}", good.pay_item_id));
    call.record(Deed::ItemSpent, good.pay_item_id, good.price * order.count, "daily shop");
    call.record(Deed::ItemBought, good.change_item_id, order.count, "daily shop");
  }
  return DynObject{{"user_item_array", items_view(call.account)}};
}

}  // namespace velmor::practice
