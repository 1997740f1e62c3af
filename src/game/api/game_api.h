// What every view of the game has: the one request path and the state that replies leave behind.
//
// A request answers the whole reply, {data_headers, data}. It throws GameApiError ("Not logged in"
// without a session), or CallStopped when a stop ends its pacing wait. The typed requests of the
// views only build the arguments, so a fake or a decorator overrides `request` alone.
#pragma once

#include <vector>

#include "core/value/dyn_value.h"
#include "game/api/account_resources.h"
#include "game/api/endpoints.h"
#include "game/api/game_error.h"

namespace velmor::game {

class GameApi {
 public:
  virtual ~GameApi() = default;

  virtual DynValue request(Endpoint endpoint, DynValue arguments) = 0;
  // Signs the same device in again, with up to `retries` further rounds.
  virtual void login(int retries = 3) = 0;

  // These send nothing. Without a session they answer 0, nothing cached and kDefaultScenario.
  virtual i64 viewer_id() = 0;
  virtual AccountResources resources() = 0;
  virtual void item_count_set(i64 item_id, i64 count) = 0;
  // The scenario that career requests go to.
  virtual i64 scenario_id() = 0;
  virtual void scenario_select(i64 scenario_id) = 0;

  i64 item_count(i64 item_id) { return resources().item_count(item_id); }
  DynValue cached_tp_info() { return resources().tp_info; }
  // Free and paid carats together.
  i64 coin_balance();

  // The whole account. Like every reply, it refreshes the cached resources.
  DynValue load();
  DynValue load_career();
  DynValue finish_career(i64 current_turn, bool is_force_delete, i64 factor_lottery_id);
  DynValue friend_support_list(const std::vector<i64>& excluded_viewer_ids = {});
  DynValue trained_chara_list();
  DynValue veteran_delete(const std::vector<i64>& trained_chara_ids);
  DynValue veteran_lock(const std::vector<i64>& trained_chara_ids, i64 lock_flag, i64 icon_type);
  DynValue deck_update_request(DynArray decks);

  // A career's end and its skills, which an idle career shares with a played one.
  DynValue factor_select(i64 current_turn);
  DynValue factor_select(i64 current_turn, const std::vector<i64>& evolve_skill_ids);
  // Only the "skill_id" and "level" of each entry are sent.
  DynValue gain_skills(const DynArray& skills, i64 current_turn);
};

}  // namespace velmor::game
