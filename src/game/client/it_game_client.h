// The idle careers' (Independent Training's) way to the game over the shared client. Its plain
// requests heal the session, trace, and go out unpaced under the client's lock; the start and the
// TP refills are paced like a person's actions, and the start is never resent, so that a lost
// start reply is found by the next status read rather than paid twice.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/api/account_progress.h"
#include "game/api/game_api.h"
#include "game/client/game_client.h"

namespace velmor::game {

// How a request goes out beside the common path.
struct ItSendOptions {
  bool resync_on_205 = true;  // The status read wants a 205 back, not a resync.
  bool paced = false;         // A person's action: a pacing wait before, a mark after.
  bool resend = true;         // False: a busy or lost answer comes back as it is.
};

// The cost of a start when the account data names none.
inline constexpr i64 kDefaultItTpCost = 30;

class ItGameClient final : public GameApi {
 public:
  ItGameClient(GameClient& client, AccountProgress& progress)
      : client_(client), progress_(progress) {}

  // The common path: unpaced, resent as the client's settings allow.
  DynValue request(Endpoint endpoint, DynValue arguments) override;
  DynValue send(Endpoint endpoint, DynValue arguments, const ItSendOptions& options);
  void login(int retries = 3) override;
  i64 viewer_id() override;
  AccountResources resources() override;
  void item_count_set(i64 item_id, i64 count) override;
  i64 scenario_id() override;
  void scenario_select(i64 scenario_id) override;

  // While it is on, plain requests are paced too: a refill is a person's doing.
  void pacing_set(bool on) { paced_ = on; }

  // Runs `body` with the client held, so that no other caller's request comes between; the
  // start's whole correction runs so.
  void hold(const std::function<void()>& body);
  // Refuses every request of this session unsent while `reason` is set; nothing puts the
  // session's own veto back.
  void veto_set(std::optional<std::string> reason);

  // Notes that the idle session expired mid-run and signs in again; a sign-in that opened a blank
  // account says so in the user's words.
  void relogin();

  // The session's state, carrying progress_info; a 205 comes back as a refusal.
  DynValue it_progress_load();
  // Ends a finished session: end_info, rank_score, chara_info.
  DynValue it_end_request();
  DynValue check_progress_log();
  // The scenario's start information, its race agenda among it.
  DynValue it_scenario_load(i64 scenario_id);
  // One start attempt: paced, sent once.
  DynValue it_start_send(const DynValue& start_common, const DynValue& start_info);

  // The career family of the session's requests, as its path prefix; empty without a session.
  std::string session_variant_text();

  // The learned start cost, else the published one; nothing without a session.
  std::optional<i64> it_tp_cost();
  std::optional<i64> it_tp_cost_derived();
  std::optional<i64> it_tp_cost_learned();
  // The costs worth trying when a start is refused for its cost, in order of first appearance.
  std::vector<i64> it_tp_cost_candidates(i64 base, u32 shift);
  std::optional<i64> it_current_tp();
  void it_tp_cost_accept(i64 cost);
  void it_tp_cost_forget();
  bool it_pair_known(i64 first_parent, i64 second_parent);

  AccountProgress& account_progress() { return progress_; }
  GameClient& client() { return client_; }

 private:
  GameClient& client_;
  AccountProgress& progress_;
  std::function<std::optional<std::string>()> own_veto_;
  bool vetoing_ = false;
  std::atomic<bool> paced_ = false;
};

// The candidates of a cost refusal: the learned cost, base << shift, base, (base / 2) << shift,
// base / 2, base * 2; positive and each once.
std::vector<i64> it_tp_cost_candidates_of(std::optional<i64> learned, i64 base, u32 shift);

}  // namespace velmor::game
