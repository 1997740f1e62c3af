// The practice game itself: it takes an endpoint and its arguments on behalf of an account, and
// plays by the rules. It knows nothing of sessions, sealing or HTTP, and is not thread-safe.
//
//   Game game(seed, clock);
//   Reply home = game.call(kPracticeViewerId, "load", DynObject{});
#pragma once

#include <functional>
#include <string_view>

#include "core/time/clock.h"
#include "practice/account/founders.h"
#include "practice/account/lenders.h"
#include "practice/game/call.h"

namespace velmor::practice {

// How much of the state a request may have changed.
enum class Change { Nothing, Career, Anything };

struct Reply {
  int code = kSuccess;
  DynValue data = DynObject{};
  Change change = Change::Nothing;
};

class Game {
 public:
  // The master data comes from `world_seed`, by default the seed of play.
  Game(u64 seed, const Clock& clock, std::optional<u64> world_seed = std::nullopt);

  // `endpoint` is a key of service.json. `scenario_id` is that of a career request's path; 0 stands
  // for whichever scenario is being played.
  Reply call(i64 viewer_id, std::string_view endpoint, const DynValue& arguments,
             int scenario_id = 0);
  // A reply with its headers, as a client receives it.
  DynValue envelope(i64 viewer_id, Reply reply) const;

  const World& world() const { return world_; }
  const std::vector<Lender>& lenders() const { return lenders_; }
  i64 now() const { return static_cast<i64>(clock_.now()); }

  // Open to tests, which set the scene by changing them.
  GameState& state() { return state_; }
  Account& account(i64 viewer_id = kPracticeViewerId) { return state_.accounts.at(viewer_id); }
  Ledger& ledger() { return ledger_; }

  // Sees every request and its reply, as a trace of the client's calls would show them; a fit
  // that plays in process keeps its records with it.
  using CallWatcher =
      std::function<void(std::string_view endpoint, const DynValue& arguments, const Reply&)>;
  void watch_calls(CallWatcher watcher) { watcher_ = std::move(watcher); }

 private:
  const Clock& clock_;
  World world_;
  std::vector<Lender> lenders_;
  GameState state_;
  Ledger ledger_;
  CallWatcher watcher_;
};

}  // namespace velmor::practice
