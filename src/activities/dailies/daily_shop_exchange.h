// The Daily Shop sweep: every open limited good that is under its limit and not disabled, cheapest
// first, bought once each as far as the held currency items pay for it, in one exchange request.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "activities/dailies/dailies_game_client.h"
#include "activities/dailies/run_context.h"

namespace velmor::activities {

struct ExchangeRow {
  std::optional<i64> change_item_id;
  std::optional<i64> change_item_num;
  i64 pay_item_id = 0;
  i64 pay_item_num = 0;
  i64 change_item_limit_num = 1;
};

struct ExchangeCatalog {
  std::map<i64, i64> rewards;  // The reward id of a limited good, to its exchange id.
  std::map<i64, ExchangeRow> exchanges;
};

struct DailyShopOutcome {
  std::vector<i64> bought_exchange_ids;
  std::optional<std::vector<std::pair<i64, i64>>> spent;  // (currency item, amount)
  std::optional<std::string> note;                        // Why nothing was bought.
};

// Kept across the sweeps of one run.
struct DailyShopMemory {
  bool catalog_warned = false;
};

// The note a sweep gives when the open goods cannot be paid for.
inline constexpr std::string_view kInsufficientCurrency = "insufficient currency";

// Throws the database's Error when master.mdb cannot be read.
ExchangeCatalog exchange_catalog_read(const std::filesystem::path& master_mdb);

DailyShopOutcome daily_shop_exchange(DailiesRunContext& run, DailiesGameClient& client,
                                     DailyShopMemory& memory);

}  // namespace velmor::activities
