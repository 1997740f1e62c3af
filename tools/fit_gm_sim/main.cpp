// usage: velmor-fit-gm-sim OUT_FOLDER [--schedule short] [--threads N]
//
// Fits the simulator's career documents to practice Grand Masters careers, writes them into
// OUT_FOLDER and prints the held-out forecast measures.
#include <cstdio>
#include <string>

#include <fmt/format.h>

#include "core/error.h"
#include "fit_gm_sim/gm_sim_fit.h"
#include "platform/files.h"

namespace {

// Exit code 2 marks a bad command line, apart from the 1 of a failed fit.
int usage() {
  std::fprintf(stderr, "usage: velmor-fit-gm-sim OUT_FOLDER [--schedule short] [--threads N]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace velmor;
  fit::GmSimFitRun run;
  Path out;
  // Kept apart from run because the short schedule replaces run whole; it is put back after the
  // loop, so the two options work in either order.
  int threads = run.threads;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Any other schedule name falls through to the usage message.
    if (arg == "--schedule" && i + 1 < argc && std::string(argv[i + 1]) == "short") {
      run = fit::gm_sim_short_run();
      ++i;
    } else if (arg == "--threads" && i + 1 < argc) {
      threads = std::stoi(argv[++i]);
    } else if (out.empty() && !arg.starts_with("--")) {
      out = arg;
    } else {
      return usage();
    }
  }
  if (out.empty()) return usage();
  run.threads = threads;
  try {
    platform::create_folders(out);
    const Path scratch = out / "fit_gm_sim.scratch";
    platform::create_folders(scratch);
    const fit::GmSimFit fitted = fit::gm_sim_fit(run, scratch);
    std::filesystem::remove_all(scratch);
    // Written only once the whole fit has succeeded, so an error during it does not replace
    // documents from an earlier run.
    fit::gm_sim_fit_write(fitted, out);
    const fit::ForecastMeasures& m = fitted.held_out;
    // One name and value per line; the race win figure can print as nan.
    fmt::print(
        "held_out_careers {}\nheld_out_turns {}\nsim_stat_gain_bias {:.4f}\n"
        "sim_stat_gain_mse_ratio {:.4f}\nsim_failure_calibration {:.4f}\n"
        "sim_race_win_calibration {:.4f}\nsim_mood_calibration {:.4f}\n",
        m.careers, m.turns, m.stat_gain_bias, m.stat_gain_mse_ratio, m.failure_calibration,
        m.race_win_calibration, m.mood_calibration);
  } catch (const Error& error) {
    std::fprintf(stderr, "%s\n", error.message().c_str());
    return 1;
  }
  return 0;
}
