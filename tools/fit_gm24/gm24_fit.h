// The whole fit of GM-24 on the practice game: the look-ahead teacher's careers on the fitting
// seeds, imitation and critic regression over GM-24's own observation and actions, a round in
// which the fitted policy plays while the teacher labels, then the held-out seeds played by the
// policy, the teacher, the practice game's own player and random play, on the same dice. The
// result is the GM-24 package, its manifest saying where and how it was trained.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "fit_gm/gm_policy_fit.h"
#include "fit_gm24/gm24_play.h"
#include "platform/files.h"

namespace velmor::fit {

// Clear of the seeds of the tests, the bench, the Classic fit (5000 on) and the Grand Live fit.
inline constexpr u64 kGm24DefaultFitSeed = 7000;
inline constexpr std::string_view kGm24FitTool = "fit_gm24 1";

struct Gm24FitRun {
  Path output;
  Path work_folder;  // takes the practice master.mdb while the fit runs
  u64 seed = kGm24DefaultFitSeed;
  u64 world_seed = 1;
  u64 careers = 96;
  u64 held_out = 16;
  // Careers in which the fitted policy plays while the teacher labels what it reaches; kept only
  // when the refit plays the held-out seeds better.
  u64 taught_careers = 0;
  Gm24Teacher teacher{.simulator = false, .lookaheads = 2};
  int threads = 3;  // changes the time alone
  // The rules that may take a Command decision from the model: the fan-goal rush and the stamina
  // rule, or none.
  bool rule_layer = true;
  GmSchedule schedule{.hidden = 128, .value_hidden = 48, .epochs = 40, .value_epochs = 30};
};

// The brief schedule that CI fits twice to see the bytes repeat.
Gm24FitRun gm24_short_fit_run();

using Gm24FitLog = std::function<void(std::string_view line)>;

// The canonical bytes of the package.
std::string gm24_fit_run(const Gm24FitRun& run, const Gm24FitLog& log);

}  // namespace velmor::fit
