// The whole fit of the first-generation Grand Masters model: the look-ahead teacher's careers on
// the fitting seeds, imitation and critic regression, then the held-out seeds played by the
// fitted policy, the teacher, the practice game's own player and random play, on the same dice.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "fit_gm/gm_policy_fit.h"
#include "platform/files.h"

namespace velmor::fit {

// Clear of the seeds that the tests, the bench and the Grand Live fit play.
inline constexpr u64 kGmDefaultFitSeed = 5000;
inline constexpr std::string_view kGmFitTool = "fit_gm 1";

struct GmFitRun {
  Path output;
  u64 seed = kGmDefaultFitSeed;
  u64 world_seed = 1;  // the practice game's default world
  u64 careers = 40;
  u64 held_out = 16;
  // Careers that the fitted policy plays while the teacher labels what it reaches, then a refit
  // that is kept only when it plays the held-out seeds better.
  u64 taught_careers = 40;
  int threads = 3;  // changes the time alone
  GmSchedule schedule;
};

// The brief schedule that CI fits twice to see the bytes repeat.
GmFitRun gm_short_fit_run();

using GmFitLog = std::function<void(std::string_view line)>;

// A network's six layers as the pack's "t.pi." arrays.
engines::PackArrays gm_network_arrays(const engines::NetworkLayers& network);

// The canonical bytes of the model pack.
std::string gm_fit_run(const GmFitRun& run, const GmFitLog& log);

}  // namespace velmor::fit
