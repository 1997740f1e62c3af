// The game as Independent Training reaches it. `ItSessionApi` is what the session code may ask of
// the game; `ItGameApi` is the live client's view, which adds the account-side operations the
// runner itself needs. The runner hands its steps a wrapper (`ItRunnerApi`) rather than the live
// view, so that prepared answers, recording and guards sit in one place.
//
// Every request answers the reply, or throws game::GameApiError.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::activities {

class ItSessionApi;

// What one start attempt hands the start request: the attempt's budget of succession points (one
// spent per point sent), the step that patches the payload right before each send (the borrowed
// card), the attempt's answer counters and the plan's hint. The attempt owns the counters.
struct ItStartRequest {
  i64 budget = 0;
  // Runs with the client locked; answers a patch of the payload (an object, whose start_chara
  // merges into the payload's) or throws the start error.
  std::function<DynValue(ItSessionApi& locked)> patch_step;
  DynValue* counters = nullptr;
  i64 succession_point_hint = 0;
  std::function<bool()> stop_check;
};

// What a start answers: whether a session started, and the seconds it has left.
struct ItStartResult {
  bool started = false;
  std::optional<double> seconds_left;
};

class ItSessionApi {
 public:
  virtual ~ItSessionApi() = default;

  // The Independent Training status; its data carries progress_info while a session exists.
  virtual DynValue status_load() = 0;
  // The account load (load/index): tp_info, decks, and the idle career.
  virtual DynValue load_index() = 0;
  // Ends the finished session; data.end_info.chara_info is the career to bank.
  virtual DynValue end() = 0;
  virtual DynValue check_progress_log() = 0;
  virtual DynValue start_info(u64 scenario_id) = 0;
  // The support cards that can be borrowed.
  virtual DynValue friend_list() = 0;
  // Points the career requests that follow at a scenario's endpoints.
  virtual void select_scenario(u64 scenario_id) = 0;
  // The endpoint family the career requests go to now.
  virtual std::string scenario_label() = 0;
  // The selected scenario's career load; its data holds chara_info with skill_array.
  virtual DynValue scenario_load() = 0;
  virtual DynValue factor_select(i64 current_turn) = 0;
  // With is_force_delete the game discards the career instead of banking it.
  virtual DynValue finish(i64 current_turn, bool is_force_delete, i64 factor_lottery_id) = 0;
  // The account's trained characters (data.trained_chara_array).
  virtual DynValue trained_chara_list() = 0;

  // TP cost of a start: the one in force, the published one, the ones worth trying, the learned
  // one; and the account's current TP as the client last saw it.
  virtual i64 effective_tp_cost() = 0;
  virtual i64 published_tp_cost() = 0;
  virtual std::vector<i64> tp_cost_candidates(i64 base_cost, bool boost) = 0;
  virtual std::optional<i64> learned_tp_cost() = 0;
  virtual std::optional<i64> cached_current_tp() = 0;
  virtual void learn_tp_cost(i64 cost) = 0;
  virtual void forget_learned_tp_cost() = 0;
  // Whether a start with these parents in this order was accepted before.
  virtual bool parent_order_known(i64 first_parent, i64 second_parent) = 0;

  // Sends the start, correcting the succession point until the game accepts one.
  virtual DynValue start(const DynValue& payload, const DynValue& start_info,
                         ItStartRequest& request) = 0;
  // Signs the account in again after the idle session expired.
  virtual void sign_in_again() = 0;
  // Skill purchases: from entries {skill_id, level}, or from gain_skill_info_array items.
  virtual DynValue buy_planned_skills(const DynValue& entries, i64 current_turn) = 0;
  virtual DynValue gain_skills(const DynValue& items, i64 current_turn) = 0;
};

// Passes every request on to another view: a wrapper derives from it and overrides only the
// requests it changes.
class ItSessionApiForward : public ItSessionApi {
 public:
  explicit ItSessionApiForward(ItSessionApi& inner) : inner_(inner) {}

  DynValue status_load() override { return inner_.status_load(); }
  DynValue load_index() override { return inner_.load_index(); }
  DynValue end() override { return inner_.end(); }
  DynValue check_progress_log() override { return inner_.check_progress_log(); }
  DynValue start_info(u64 scenario_id) override { return inner_.start_info(scenario_id); }
  DynValue friend_list() override { return inner_.friend_list(); }
  void select_scenario(u64 scenario_id) override { inner_.select_scenario(scenario_id); }
  std::string scenario_label() override { return inner_.scenario_label(); }
  DynValue scenario_load() override { return inner_.scenario_load(); }
  DynValue factor_select(i64 current_turn) override { return inner_.factor_select(current_turn); }
  DynValue finish(i64 current_turn, bool is_force_delete, i64 factor_lottery_id) override {
    return inner_.finish(current_turn, is_force_delete, factor_lottery_id);
  }
  DynValue trained_chara_list() override { return inner_.trained_chara_list(); }

  i64 effective_tp_cost() override { return inner_.effective_tp_cost(); }
  i64 published_tp_cost() override { return inner_.published_tp_cost(); }
  std::vector<i64> tp_cost_candidates(i64 base_cost, bool boost) override {
    return inner_.tp_cost_candidates(base_cost, boost);
  }
  std::optional<i64> learned_tp_cost() override { return inner_.learned_tp_cost(); }
  std::optional<i64> cached_current_tp() override { return inner_.cached_current_tp(); }
  void learn_tp_cost(i64 cost) override { inner_.learn_tp_cost(cost); }
  void forget_learned_tp_cost() override { inner_.forget_learned_tp_cost(); }
  bool parent_order_known(i64 first_parent, i64 second_parent) override {
    return inner_.parent_order_known(first_parent, second_parent);
  }

  DynValue start(const DynValue& payload, const DynValue& start_info,
                 ItStartRequest& request) override {
    return inner_.start(payload, start_info, request);
  }
  void sign_in_again() override { inner_.sign_in_again(); }
  DynValue buy_planned_skills(const DynValue& entries, i64 current_turn) override {
    return inner_.buy_planned_skills(entries, current_turn);
  }
  DynValue gain_skills(const DynValue& items, i64 current_turn) override {
    return inner_.gain_skills(items, current_turn);
  }

 private:
  ItSessionApi& inner_;
};

class ItGameApi : public ItSessionApi {
 public:
  // 0 without a session.
  virtual i64 signed_in_viewer_id() = 0;
  // The client's cached tp_info (with current_tp), or null.
  virtual DynValue cached_tp_info() = 0;
  // Recovers 30 x portions TP from "items" (drinks), "auto" (drinks, then carats) or "jewels".
  virtual void tp_recover(i64 portions, const std::string& source) = 0;
  // The same within a drink budget; answers the drinks used.
  virtual i64 tp_recover_budgeted(i64 portions, const std::string& source, i64 drinks_allowed) = 0;
  // The TP drinks the account holds as the client last saw them; nothing when it can't tell.
  virtual std::optional<i64> drink_stock() { return std::nullopt; }
  virtual DynValue party_set(const DynValue& support_card_deck_array) = 0;
  virtual DynValue veteran_delete(const std::vector<i64>& trained_chara_ids) = 0;
};

}  // namespace velmor::activities
