#include "career/support/runner_fixture.h"

namespace velmor::career {

DynValue reply_of(DynValue data) { return DynObject{{"data", std::move(data)}}; }

TurnContext turn_of(DynValue data) {
  const i64 turn = py_int_or_zero(data["chara_info"]["turn"]);
  return {.career_state = reply_of(std::move(data)), .turn = turn};
}

RunnerTest::RunnerTest()
    : run_state(SessionStatsStore(runtime.path(), clock.now())),
      game_data({.base_folder = base.path()}),
      skill_data(game_data),
      runner({.clock = clock,
              .run_state = run_state,
              .api = api,
              .game_data = game_data,
              .skill_data = skill_data,
              .runtime_folder = runtime.path(),
              .seed = 1}) {
  runner.career.settings = DynObject{{"scenario_id", 1}};
  run_state.set("run_id", "run-1");
}

void RunnerTest::use_game_data(data::GameDataSnapshot snapshot) {
  snapshot.base_folder = base.path();
  game_data.replace(std::move(snapshot));
  DynValue settings = std::move(runner.career.settings);
  runner.reset_career();
  runner.career.settings = std::move(settings);
}

std::vector<std::string> RunnerTest::status_rows() const {
  std::vector<std::string> rows;
  for (const DynValue& row : py_items(status("log"))) {
    rows.push_back(fmt::format("{}: {}", row["action"], row["detail"]));
  }
  return rows;
}

}  // namespace velmor::career
