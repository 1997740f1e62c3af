#include "accounts/resources/tp_balance.h"

#include <algorithm>

#include "accounts/account_system.h"
#include "accounts/snapshots/home_snapshot.h"
#include "accounts/snapshots/resource_summary.h"
#include "core/log/log.h"
#include "core/ranges.h"
#include "core/text/numbers.h"
#include "core/value/lenient.h"
#include "core/value/refusal.h"
#include "core/value/value.h"
#include "game/api/error_help.h"
#include "game/api/game_error.h"
#include "game/client/live_api.h"

namespace velmor::accounts {
namespace {

constexpr Logger kLog("resources");

i64 current_tp(const game::AccountResources& held) {
  return py_int_or_zero(held.tp_info.get("current_tp"));
}

i64 max_tp(const game::AccountResources& held) {
  return py_int_or_zero(held.tp_info.get("max_tp"));
}

i64 tp_from_drinks(const game::AccountResources& held) {
  double total = 0;
  for (const auto& [item_id, tp] : game::kTpDrinks) {
    total += static_cast<double>(held.item_count(item_id)) * static_cast<double>(tp);
  }
  return saturating_int(total);
}

void tp_balance_reload(game::GameApi& api) {
  try {
    api.load();
  } catch (const Error& error) {
    kLog.warn("Could not re-read the TP balance after a refill: {}", error.message());
  }
}

// Falling short for any reason but an empty shelf may mean a request whose answer was lost.
bool tp_reread_needed(const game::AccountResources& held, i64 shortfall, std::string_view source) {
  return shortfall > 0 && (source != "items" || tp_from_drinks(held) > 0);
}

std::string used_text(const game::TpRefillOutcome& outcome, std::string_view source) {
  i64 drinks = 0;
  for (const auto& [item_id, count] : outcome.items_used) drinks = saturating_add(drinks, count);

  std::vector<std::string> parts;
  if (drinks != 0) parts.push_back(fmt::format("{} drink{}", drinks, drinks == 1 ? "" : "s"));
  if (outcome.carat_refills != 0) {
    parts.push_back(fmt::format("{}×30 with carats", outcome.carat_refills));
  }
  std::string used = parts.empty() ? "nothing" : join(parts, " + ");
  if (source == "items" && outcome.shortfall > 0) {
    used += fmt::format(" — {} TP short (ran out of drinks; use carats for the rest)",
                        outcome.shortfall);
  }
  return used;
}

// A refill says nothing of the career, so the record keeps the one that it has.
DynValue account_record_after_refill(AccountSystem& system, const CachedAccount& client) {
  DynValue account = system.dashboard.lock()->snapshot.account_data;
  account = home_snapshot_read(DynObject{}, nullptr, &client, data::GameDataLookup(), account);
  account.set("career", system.dashboard.account_record_snapshot()["career"]);
  system.dashboard.session_account_store(account);
  return account;
}

// Nothing when the TP is full.
std::optional<game::TpRefillOutcome> tp_refill_locked(game::GameClient& client,
                                                      const TpRefillRequest& request) {
  const auto session = client.lock();
  const i64 missing = saturating_add(max_tp(session->resources), -current_tp(session->resources));
  if (missing <= 0) return std::nullopt;

  const i64 target = request.to_full ? missing : std::clamp<i64>(request.amount, 1, missing);
  game::LiveAccountApi api(client);
  try {
    game::TpRefillOutcome outcome = game::tp_refill_send(api, target, request.source);
    if (tp_reread_needed(session->resources, outcome.shortfall, request.source)) {
      tp_balance_reload(api);
    }
    return outcome;
  } catch (const game::GameApiError& error) {
    if (!error.result_code()) tp_balance_reload(api);
    throw;
  }
}

}  // namespace

DynValue tp_balance(const game::AccountResources& resources) {
  return DynObject{
      {"success", true},
      {"tp", DynObject{{"current", current_tp(resources)}, {"max", max_tp(resources)}}},
      {"carats", carat_summary(resources.coin_info)["total"]},
      {"drinks", DynObject{{"item_counts", game::tp_drink_counts(resources)},
                           {"tp_from_items", tp_from_drinks(resources)}}}};
}

DynValue tp_refill(AccountSystem& system, TpRefillRequest request) {
  if (!is_one_of(request.source, "items", "jewels")) request.source = "auto";
  std::optional<game::TpRefillOutcome> outcome;
  try {
    outcome = tp_refill_locked(system.game.client, request);
  } catch (const game::GameApiError& error) {
    return refusal_reply(game::api_error_explain(error.message()));
  }
  if (!outcome) return refusal_reply("TP is already full.");
  if (outcome->gained <= 0) {
    return refusal_reply(
        request.source == "items"
            ? "No recovery drinks available - choose carats or a smaller amount."
            : "Couldn't refill TP - check that you have carats or recovery drinks.");
  }
  game::LiveAccountApi api(system.game.client);
  const DynValue account = account_record_after_refill(system, {api.viewer_id(), api.resources()});
  return DynObject{{"success", true},
                   {"used", used_text(*outcome, request.source)},
                   {"tp", account["tp"]},
                   {"account", account}};
}

}  // namespace velmor::accounts
