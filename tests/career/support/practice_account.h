// The practice account, signed in with the real client over the sealed protocol but without a
// socket. Every wait passes at once.
#pragma once

#include <memory>

#include "career/start/start_context.h"
#include "data/support/practice_data.h"
#include "practice/server/service.h"
#include "roster/skills/skill_data.h"

namespace velmor::career {

struct PracticeAccount : testing::Test {
  // With the preset "Plain" saved, and a request for a URA Finale career that the game accepts.
  PracticeAccount();

  CareerSetup setup();
  // Adds the members to the saved preset, and answers it.
  DynValue edit_preset(const DynValue& members);
  void inject(practice::Fault fault) { server.backstage()->faults.add(std::move(fault)); }
  // For setting the scene and reading the outcome, while no career is being played.
  practice::Account& account() { return server.backstage()->game.account(); }
  practice::Ledger& ledger() { return server.backstage()->game.ledger(); }
  void set_tp(int tp);

  CapturedLog log;
  data::PracticeData data;
  ManualClock& clock = data.clock;
  const Path runtime = data.folder / "runtime";
  practice::Service server{1, clock};
  game::GameSystem game;
  SettingsStore settings{DynObject{{"scenario_id", 1}}};
  accounts::AccountSystem accounts;
  roster::PresetStore presets{data.folder / "presets"};
  roster::SkillDataCache skill_data{data.service.holder()};
  RunState run_state{SessionStatsStore(runtime, clock.now())};
  RunCareerRequest request;
};

}  // namespace velmor::career
