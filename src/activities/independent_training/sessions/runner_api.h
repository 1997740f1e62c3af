// The wrapper through which the runner's steps reach the game. Made for one pass of the runner's
// work over the live game view, it answers prepared replies first, records what banking needs,
// guards the career calls of a scenario the program cannot drive, keeps a refused card out of the
// borrow list, sets the active party before the start information, and tops TP up before a start.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "activities/independent_training/sessions/it_game_api.h"
#include "activities/independent_training/sessions/session_log.h"
#include "core/error.h"

namespace velmor::activities {

// The replies of one banking: the value handed over at banking, then the load before the end,
// the end, the scenario's career read, the finish, and the skill purchase.
struct ItReplySet {
  std::optional<DynValue> banked;
  std::array<std::optional<DynValue>, 5> replies;
};

// Shared by the runner's threads; each member is read and written under `lock`.
struct ItReplyLog {
  std::mutex lock;
  // The last status call: nothing when it succeeded, else its code (none without one).
  std::optional<std::optional<i64>> status_failure;
  std::vector<ItReplySet> banked;
  std::array<std::optional<DynValue>, 5> current;
  std::optional<DynValue> pending_load;
  bool closed = false;

  // Appends a set of the value and the current replies.
  void push(const DynValue& banked_data);
  std::vector<ItReplySet> take_banked();
};

struct ItPreparedAnswer {
  enum class Kind { Status, Load, StartInfo };
  Kind kind = Kind::Status;
  // Nothing: ask the game. An error is thrown as the game's would be.
  std::optional<DynValue> reply;
  std::shared_ptr<const Error> error;
};

// What the start gate says to a start: a refusal text, or nothing.
using ItStartGate = std::function<std::optional<std::string>(u64 scenario_id)>;

class ItRunnerApi final : public ItSessionApiForward {
 public:
  ItRunnerApi(ItGameApi& inner, std::shared_ptr<ItReplyLog> reply_log, ItSessionLog log,
              ItStartGate start_gate = {});

  // Settings of the pass.
  std::optional<u64> known_tp_cost;
  std::optional<u64> drink_allowance;  // Drinks the run may still use.
  std::optional<i64> excluded_friend_card;
  std::optional<DynValue> cached_load;
  std::optional<DynValue> held_start_payload;  // The preset, with its TP refill rule.
  bool tp_short_today = false;
  // The TP drinks the account holds, read afresh (the game view's count unless set); a refill that
  // fails part-way is counted by the drinks it took.
  std::function<std::optional<i64>()> drink_stock;
  // Called just before a start goes out, once TP is topped up.
  std::function<void()> before_start;

  void prepare(ItPreparedAnswer answer) { prepared_.push_back(std::move(answer)); }
  // Lets the next start top TP up, as a start information asked of the game would.
  void arm_refill() { refill_armed_ = held_start_payload.has_value(); }
  i64 drink_count() const { return drink_count_; }
  // The accepted start's payload, start info and reply.
  const std::optional<std::array<DynValue, 3>>& last_start() const { return last_start_; }
  // Whether a start went out and no answer came back: the game may have applied it.
  bool start_unanswered() const { return start_unanswered_; }

  // The requests it changes; the others go to the game view as they are.
  DynValue status_load() override;
  DynValue load_index() override;
  DynValue end() override;
  DynValue start_info(u64 scenario_id) override;
  DynValue friend_list() override;
  void select_scenario(u64 scenario_id) override;
  DynValue scenario_load() override;
  DynValue factor_select(i64 current_turn) override;
  DynValue finish(i64 current_turn, bool is_force_delete, i64 factor_lottery_id) override;
  DynValue start(const DynValue& payload, const DynValue& start_info,
                 ItStartRequest& request) override;
  DynValue buy_planned_skills(const DynValue& entries, i64 current_turn) override;
  DynValue gain_skills(const DynValue& items, i64 current_turn) override;

 private:
  std::optional<ItPreparedAnswer> take_prepared(ItPreparedAnswer::Kind kind);
  void guard_scenario() const;
  void set_active_party();
  void refill_before_start(const DynValue& payload);
  void keep_purchase_reply(const std::optional<DynValue>& reply);
  static i64 data_int_or_zero(const DynValue& value);

  ItGameApi& inner_;
  std::shared_ptr<ItReplyLog> reply_log_;
  ItSessionLog log_;
  ItStartGate start_gate_;
  std::deque<ItPreparedAnswer> prepared_;
  std::optional<u64> unsupported_scenario_;
  std::set<u64> scenarios_told_;
  std::optional<std::array<DynValue, 3>> last_start_;
  i64 drink_count_ = 0;
  bool refill_armed_ = false;
  bool start_unanswered_ = false;
};

}  // namespace velmor::activities
