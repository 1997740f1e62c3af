/*
 * Gathers what a career start needs into one context, with the settings, the clock and the game
 * client all taken from the same account system.
 */
#include "career/start/start_context.h"

#include "accounts/state/account_files.h"
#include "core/log/log.h"

namespace velmor::career {

// Inside the initializers `clock` is the member, so it has to stay declared before rental_tally.
StartContext::StartContext(const CareerSetup& setup)
    : accounts(setup.accounts),
      settings(setup.accounts.settings),
      clock(setup.accounts.clock),
      game_data(setup.game_data),
      presets(setup.presets),
      run_state(setup.run_state),
      runtime_folder(setup.runtime_folder),
      engines(setup.engines),
      api(setup.accounts.game.client),
      rental_tally(clock, [](std::string_view line) { log_print(line); }),
      rng(PyRandom(setup.seed)) {}

// The viewer id is read at each call; a path kept across a sign-in could name another account's
// file.
Path StartContext::rental_tally_path() const {
  return accounts::rental_tally_file_path(runtime_folder,
                                          accounts.game.client.published_viewer_id());
}

Path StartContext::rejected_parents_path() const {
  return accounts::rejected_parents_file_path(runtime_folder,
                                              accounts.game.client.published_viewer_id());
}

}  // namespace velmor::career
