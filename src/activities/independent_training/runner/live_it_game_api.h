// The live Independent Training view of the game over the shared client: every operation that the
// session code may ask, then the account-side ones that only the runner uses.
#pragma once

#include <memory>

#include "activities/independent_training/sessions/it_game_api.h"
#include "activities/independent_training/sessions/succession_point.h"
#include "game/client/it_game_client.h"

namespace velmor::activities {

class LiveItGameApi final : public ItGameApi {
 public:
  // The clock is kept by reference and must outlive this object.
  LiveItGameApi(game::GameClient& client, game::AccountProgress& progress, Clock& clock)
      : client_(client, progress), clock_(clock) {}

  DynValue status_load() override;
  DynValue load_index() override;
  DynValue end() override;
  DynValue check_progress_log() override;
  DynValue start_info(u64 scenario_id) override;
  DynValue friend_list() override;
  void select_scenario(u64 scenario_id) override;
  std::string scenario_label() override;
  DynValue scenario_load() override;
  DynValue factor_select(i64 current_turn) override;
  DynValue finish(i64 current_turn, bool is_force_delete, i64 factor_lottery_id) override;
  DynValue trained_chara_list() override;
  i64 effective_tp_cost() override;
  i64 published_tp_cost() override;
  std::vector<i64> tp_cost_candidates(i64 base_cost, bool boost) override;
  std::optional<i64> learned_tp_cost() override;
  std::optional<i64> cached_current_tp() override;
  void learn_tp_cost(i64 cost) override;
  void forget_learned_tp_cost() override;
  bool parent_order_known(i64 first_parent, i64 second_parent) override;
  DynValue start(const DynValue& payload, const DynValue& start_info,
                 ItStartRequest& request) override;
  void sign_in_again() override;
  // Sends the entries with all their fields, whereas gain_skills accepts looser items and picks
  // out the id and level.
  DynValue buy_planned_skills(const DynValue& entries, i64 current_turn) override;
  DynValue gain_skills(const DynValue& items, i64 current_turn) override;

  i64 signed_in_viewer_id() override;
  DynValue cached_tp_info() override;
  // With "items" as the source, falling short throws. Use the budgeted form where a partial refill
  // is acceptable.
  void tp_recover(i64 portions, const std::string& source) override;
  // Answers the number of drinks used, which may be below what the portions needed; a shortfall is
  // not an error here.
  i64 tp_recover_budgeted(i64 portions, const std::string& source, i64 drinks_allowed) override;
  // The optional comes from the interface; this implementation always fills it.
  std::optional<i64> drink_stock() override;
  DynValue party_set(const DynValue& support_card_deck_array) override;
  DynValue veteran_delete(const std::vector<i64>& trained_chara_ids) override;

  // The same client that the overrides use, so a veto, pacing or hold set through it affects them
  // too. The reference is good only while this object lives.
  game::ItGameClient& client() { return client_; }

 private:
  // Answers the drinks used; without a budget, a drinks-only refill that falls short fails.
  i64 refill(i64 portions, const std::string& source, std::optional<i64> drinks_allowed);

  game::ItGameClient client_;
  // Used for the waits of the succession-point search.
  Clock& clock_;
};

// The account progress record as the succession-point search learns from it.
class AccountSuccessionMemory final : public SuccessionMemory {
 public:
  // Holds nothing but the reference, so a new one can be made for each start without losing what
  // earlier ones learned.
  explicit AccountSuccessionMemory(game::AccountProgress& progress) : progress_(progress) {}

  std::optional<i64> pair_offset(const SuccessionKey& key) override;
  std::optional<i64> account_offset(i64 viewer_id) override;
  // Answers 0 when nothing is stored, so the caller cannot tell that from a stored 0.
  i64 resume_index(const SuccessionKey& key) override;
  // Updates the pair's offset and the account's together.
  void learn_offset(const SuccessionKey& key, i64 offset) override;
  void store_resume(const SuccessionKey& key, i64 base, i64 tried) override;
  void clear_resume(const SuccessionKey& key) override;

 private:
  // Must outlive this object.
  game::AccountProgress& progress_;
};

}  // namespace velmor::activities
