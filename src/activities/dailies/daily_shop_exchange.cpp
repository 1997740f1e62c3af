/*
 * Joins the shop's open goods with the master database, picks the ones the account can pay for,
 * and sends them as one order. The catalog is read first, so without it no request is made. The
 * goods that survive the filters are sorted by price and run against a per-currency budget. That
 * one pass builds the order lines, the bought ids and the running totals, so the three agree. Each
 * early exit gives an outcome with just a note; spent is set once the exchange request has
 * returned without an error.
 */
#include "activities/dailies/daily_shop_exchange.h"

#include <fmt/core.h>

#include <algorithm>
#include <system_error>

#include "activities/dailies/chores_run_reply.h"
#include "core/error.h"
#include "core/ranges.h"
#include "core/value/value.h"
#include "data/sqlite/database.h"
#include "game/api/exchange_time.h"

namespace velmor::activities {
namespace {

struct ShopCandidate {
  i64 exchange_id = 0;
  i64 open_count = 0;
  ExchangeRow row;
};

// An entry that will not convert gives an empty optional, so one odd element does not end the
// sweep.
std::optional<i64> int_that_fits(const DynValue& value) {
  return attempt([&] { return py_int(value); });
}

std::optional<ExchangeCatalog> catalog_of(DailiesRunContext& run, DailyShopMemory& memory) {
  if (!run.master_mdb_path) return std::nullopt;
  // A file that is not there is no fault of the catalogue: nothing to warn about.
  std::error_code failed;
  if (!std::filesystem::exists(*run.master_mdb_path, failed) || failed) return std::nullopt;
  try {
    return exchange_catalog_read(*run.master_mdb_path);
  } catch (const Error& error) {
    // The flag lives in the caller's memory, so repeated sweeps over an unreadable database log
    // one warning but still end with a note each time.
    if (!memory.catalog_warned) {
      dailies_log(run, "warning", "Daily Shop: couldn't read shop catalog: " + error.message());
      memory.catalog_warned = true;
    }
    return std::nullopt;
  }
}

std::vector<i64> disabled_ids(const DynValue& list) {
  std::vector<i64> ids;
  for (const DynValue& id : list.items()) {
    if (const auto value = int_that_fits(id)) ids.push_back(*value);
  }
  return ids;
}

// Two lookups lead to a price: the good's reward id gives an exchange id, and that id gives the
// row. A good that misses either lookup is dropped. The disabled list is matched against the
// exchange id, not the reward id.
std::vector<ShopCandidate> candidates_of(const DynValue& goods, const ExchangeCatalog& catalog,
                                         const std::vector<i64>& disabled) {
  std::vector<ShopCandidate> candidates;
  for (const DynValue& good : goods.items()) {
    if (!good.is_object()) continue;
    const auto reward_id = exact_int(good["reward_id"]);
    if (!reward_id) continue;
    const auto reward = catalog.rewards.find(*reward_id);
    if (reward == catalog.rewards.end()) continue;
    const auto row = catalog.exchanges.find(reward->second);
    if (row == catalog.exchanges.end() || contains(disabled, reward->second)) continue;
    // With a limit of 1, a count of 0 passes and a count of 1 is already used up.
    if (int_or_zero(good["exchange_count"]) >= row->second.change_item_limit_num) continue;
    const i64 open_count = int_or_zero(good["open_count"]);
    if (open_count <= 0) continue;
    candidates.push_back({reward->second, open_count, row->second});
  }
  return candidates;
}

}  // namespace

ExchangeCatalog exchange_catalog_read(const std::filesystem::path& master_mdb) {
  const data::Database database(master_mdb, data::Database::Mode::ReadOnly);
  ExchangeCatalog catalog;
  data::Statement rewards =
      database.prepare("select id, item_exchange_id from limited_exchange_reward");
  // A repeated id overwrites the earlier entry, so the last row read wins.
  while (rewards.step()) {
    const auto id = rewards.optional_integer(0);
    const auto exchange = rewards.optional_integer(1);
    if (id && exchange) catalog.rewards[*id] = *exchange;
  }
  data::Statement rows = database.prepare(
      "select id, pay_item_id, pay_item_num, change_item_limit_num, change_item_id, "
      "change_item_num from item_exchange");
  while (rows.step()) {
    const auto id = rows.optional_integer(0);
    const auto pay_item = rows.optional_integer(1);
    const auto price = rows.optional_integer(2);
    const auto limit = rows.optional_integer(3);
    ExchangeRow row{.change_item_id = rows.optional_integer(4),
                    .change_item_num = rows.optional_integer(5)};
    if (!id || !pay_item) continue;
    row.pay_item_id = *pay_item;
    row.pay_item_num = price.value_or(0);
    // A missing or zero limit becomes 1. Left at 0, it would make the count test in candidates_of
    // reject the good even when nothing had been bought.
    row.change_item_limit_num = limit.value_or(0) == 0 ? 1 : *limit;
    catalog.exchanges[*id] = row;
  }
  return catalog;
}

DailyShopOutcome daily_shop_exchange(DailiesRunContext& run, DailiesGameClient& client,
                                     DailyShopMemory& memory) {
  dailies_set_chore(run.status, "Daily Shop");
  const auto catalog = catalog_of(run, memory);
  if (!catalog || catalog->rewards.empty() || catalog->exchanges.empty()) {
    return {.note = "no master data"};
  }
  DynValue reply;
  try {
    reply = client.request(game::endpoint::kShopShowExchange);
  } catch (const game::GameApiError& error) {
    return {.note = error.message()};
  }
  const DynValue& data = reply_data_object(reply);
  const DynValue& headers = reply["data_headers"];
  // Kept for the exchange request, which sends a list time built from this value and the run's
  // clock.
  const DynValue server_time = headers.is_object() ? headers["servertime"] : DynValue();
  std::vector<ShopCandidate> candidates = candidates_of(data["limited_goods_info_array"], *catalog,
                                                        disabled_ids(data["disabled_id_array"]));
  if (candidates.empty()) return {.note = "already cleared"};
  // Prices are compared as plain numbers, even across different currencies. The stable sort keeps
  // goods of equal price in the order the server listed them.
  std::ranges::stable_sort(candidates, {},
                           [](const ShopCandidate& c) { return c.row.pay_item_num; });

  const std::map<i64, i64> holdings = client.item_holdings();
  std::map<i64, i64> held;
  // Every candidate's currency gets an entry here, 0 when the account holds none, so the later
  // held[item] lookups find a real amount and add nothing.
  for (const ShopCandidate& candidate : candidates) {
    const auto found = holdings.find(candidate.row.pay_item_id);
    held.try_emplace(candidate.row.pay_item_id, found == holdings.end() ? 0 : found->second);
  }
  DynArray orders;
  DailyShopOutcome outcome;
  std::vector<std::pair<i64, i64>> spent;
  for (const ShopCandidate& candidate : candidates) {
    const i64 item = candidate.row.pay_item_id;
    auto paid = std::ranges::find(spent, item, &std::pair<i64, i64>::first);
    const i64 already = paid == spent.end() ? 0 : paid->second;
    // Holding 100 with prices 30, 40 and 50 in one currency, the first two are ordered, and the
    // third is skipped because 100 - 70 is below 50. The loop goes on after a miss since a later
    // good may cost another currency.
    if (held[item] - already < candidate.row.pay_item_num) continue;
    orders.push_back(DynObject{{"exchange_id", candidate.exchange_id},
                               {"count", 1},
                               {"ex_param", DynObject{{"open_count", candidate.open_count}}}});
    if (paid == spent.end()) {
      spent.emplace_back(item, candidate.row.pay_item_num);
    } else {
      paid->second += candidate.row.pay_item_num;
    }
    outcome.bought_exchange_ids.push_back(candidate.exchange_id);
  }
  // Candidates existed but none could be paid for, which callers can tell from the "already
  // cleared" note above.
  if (orders.empty()) return {.note = std::string(kInsufficientCurrency)};
  DynArray used;
  std::vector<i64> paid_items;
  // spent follows the order of first purchase, while the request lists currencies by ascending id.
  // The number sent with each is the full holding before the exchange, not the amount being spent.
  for (const auto& [item, amount] : spent) paid_items.push_back(item);
  std::ranges::sort(paid_items);
  for (const i64 item : paid_items)
    used.push_back(DynObject{{"item_id", item}, {"number", held[item]}});
  try {
    client.request(game::endpoint::kShopExchange,
                   DynObject{{"exchange_item_info_array", std::move(orders)},
                             {"use_item_info_array", std::move(used)},
                             {"get_list_time", game::exchange_time_text(server_time, run.now())}});
  } catch (const game::GameApiError& error) {
    return {.note = error.message()};
  }
  // Reached only when the request did not throw. On a GameApiError the prepared outcome is
  // dropped, so its ids are not reported as bought.
  outcome.spent = std::move(spent);
  return outcome;
}

}  // namespace velmor::activities
