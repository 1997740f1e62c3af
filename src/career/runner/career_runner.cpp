/*
 * Assembles the runner from its services and prepares it for each career. Construction ends in the
 * same reset that later careers go through; what the reset doesn't touch, such as the random
 * generator and the time of the last sign-in, carries over.
 */
#include "career/runner/career_runner.h"

#include "core/error.h"
#include "data/snapshot/game_data_snapshot.h"
#include "roster/skill_purchase/skill_buyer.h"

namespace velmor::career {

CareerRunner::CareerRunner(const RunnerServices& services)
    : run_state(services.run_state),
      clock(services.clock, services.run_state),
      api(services.api),
      game_data(services.game_data),
      skill_data(services.skill_data),
      skill_lists(services.skill_lists),
      rng(services.seed),
      files(services.runtime_folder),
      paperwork(services.runtime_folder, services.clock),
      event_recorder(game_data.current()->base_folder, services.runtime_folder),
      engines(services.engines) {
  if (const std::string error = game_data.current()->route_tables_error; !error.empty()) {
    throw runtime_error("race planner tables: " + error);
  }
  reset_career();
}

CareerRunner::~CareerRunner() = default;

void CareerRunner::reset_career() {
  const data::SharedGameData data = game_data.current();
  // The snapshots are compared by pointer, so these tables are read again only after the game data
  // was swapped. On the first call career.data is still null, which forces the read.
  if (data != career.data) {
    event_book = EventBook(data->base_folder, data->event_options);
    event_book.refresh();
    evolutions = evolution_catalogue_load(data->base_folder);
  }
  skill_buyer = engines.skill_buyer ? engines.skill_buyer(skill_data.current())
                                    : std::make_unique<roster::SkillBuyer>(skill_data.current());
  // This clears career.data too, so the comparison above has to come first and the data is put
  // back afterwards.
  career = {};
  career.data = data;
  career.races = CareerRaceAdvisor(data->route_tables, files.runtime_folder());
}

void capture_event(CareerRunner& runner, std::string_view name, const DynValue& reply,
                   DynValue extra) {
  if (runner.career.log) runner.career.log->capture_event(name, reply, std::move(extra));
}

}  // namespace velmor::career
