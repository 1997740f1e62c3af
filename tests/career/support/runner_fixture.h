// A career runner with a scripted game, a hand-driven clock and folders of its own.
#pragma once

#include "career/runner/career_runner.h"
#include "career/turn/turn_context.h"
#include "data/snapshot/game_data_snapshot.h"
#include "game/support/fake_game_api.h"
#include "roster/skills/skill_data.h"
#include "support/support.h"

namespace velmor::career {

// A whole reply around its `data`.
DynValue reply_of(DynValue data);

// A step's context for the reply with that `data`.
TurnContext turn_of(DynValue data);

// The run settings name URA Finale and nothing else; the run id is "run-1".
class RunnerTest : public testing::Test {
 protected:
  RunnerTest();

  // Begins the career anew on this game data, keeping the run settings.
  void use_game_data(data::GameDataSnapshot snapshot);

  DynValue status(std::string_view key) const { return run_state.get(key); }
  // The rows of the status's log as "action: detail".
  std::vector<std::string> status_rows() const;

  CapturedLog log;
  TempFolder base;
  TempFolder runtime;
  ManualClock clock;
  game::FakeCareerApi api;
  RunState run_state;
  data::GameDataHolder game_data;
  roster::SkillDataCache skill_data;
  CareerRunner runner;
};

}  // namespace velmor::career
