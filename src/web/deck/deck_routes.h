// The dashboard's deck routes: the lenders kept for each support card, the search for more of
// them, and the deck suggestion and forecast drawn from the user's own finished careers.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/value/dyn_value.h"
#include "platform/files.h"
#include "services/deck/lender_resolution.h"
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

  // The refusal of `action` while other work runs; nothing when none does.
  std::function<std::optional<std::string>(std::string_view action)> work_conflict;
  // Signed in, or the game client busy with someone else's request.
  std::function<bool()> client_ready;
  // Runs the work with the signed-in game, holding the client throughout; false without a
  // sign-in.
  std::function<bool(const std::function<void(const services::LenderGame&)>& work)>
      with_signed_in_client;
  // The Setup selection, and keeping a new one (in config.json as well).
  std::function<DynValue()> cached_selection;
  std::function<void(const DynValue& selection)> selection_save;
};

void add_deck_routes(RouteTable& table, DeckRouteSources sources);

}  // namespace velmor::web
