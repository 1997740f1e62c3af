// The dashboard's deck routes: the lenders kept for each support card, the search for more of
// them, and the deck suggestion and forecast drawn from the user's own finished careers.
#pragma once

#include <functional>
#include <string>

#include "core/value/dyn_value.h"
#include "platform/files.h"
#include "services/deck/lender_search.h"
#include "services/deck/recommendation.h"

namespace velmor {
class SettingsStore;
}

namespace velmor::web {

class RouteTable;

struct DeckRouteSources {
  // Of the game's card data, which the recommendation reads.
  Path base_folder;
  std::function<const void*()> game_data_generation;
  // Of the saved lender map.
  Path lender_folder;
  const SettingsStore& settings;
  // The account data that the Setup page loaded; null before it did.
  std::function<DynValue()> cached_account_data;
  // The last finished careers, oldest first.
  std::function<DynArray(size_t limit)> career_records;
  std::function<bool()> runner_running;
  std::function<DynValue()> run_status_object;
  std::function<void(const DynValue& forecast)> run_status_set_forecast;
  std::function<services::LenderSearchClient(std::string api_key)> lender_client_make;
};

void add_deck_routes(RouteTable& table, DeckRouteSources sources);

}  // namespace velmor::web
