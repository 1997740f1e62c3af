// A signed-in practice account, its dailies run context and the chores' game client, over one
// hand-driven clock that the game shares.
#pragma once

#include <memory>

#include "activities/dailies/dailies_game_client.h"
#include "activities/dailies/run_context.h"
#include "career/support/practice_account.h"
#include "core/time/date_time.h"
#include "game/client/live_api.h"
#include "practice/chores/chores_calls.h"

namespace velmor::activities {

// A pause beat is one second of the shared clock; a stop ends it.
class BeatClock final : public DailiesClock {
 public:
  BeatClock(ManualClock& clock, const DailiesRunStatus& status) : clock_(clock), status_(status) {}

  double now() override { return clock_.now(); }
  std::string today() override { return game_day_of(clock_.now()); }
  void sleep(double seconds) override { clock_.advance(seconds); }
  bool human_wait() override {
    if (status_.stop_requested()) return true;
    clock_.advance(1);
    return status_.stop_requested();
  }

 private:
  ManualClock& clock_;
  DailiesRunStatus status_;
};

struct ChoresFixture : career::PracticeAccount {
  ChoresFixture() { run = run_new(); }

  DailiesRunContext run_new() {
    DailiesRunContext context;
    context.viewer_id = client->viewer_id();
    context.clock = std::make_unique<BeatClock>(clock, context.status);
    context.master_mdb_path = data.service.master_mdb_path();
    context.free_pulls = true;
    return context;
  }

  // Sets what the practice game's control request names.
  void edit(const DynValue& changes) {
    practice::chores_edit(account(), changes, static_cast<i64>(clock.now()));
  }
  void fault(std::string endpoint, practice::FaultKind kind, int code = 0) {
    inject({.endpoint = std::move(endpoint), .kind = kind, .code = code});
  }
  // Past the next 11:00 US Eastern.
  void next_game_day() {
    const std::string today = game_day_of(clock.now());
    while (game_day_of(clock.now()) == today) clock.advance(3600);
  }
  size_t deeds(practice::Deed deed) { return server.backstage()->game.ledger().count(deed); }

  std::shared_ptr<DailiesGameClient> client = std::make_shared<DailiesGameClient>(
      std::make_shared<game::LiveAccountApi>(game.client), clock);
  DailiesRunContext run;
};

}  // namespace velmor::activities
