// One run of the Grand Masters career fit: the practice careers of a block of seeds, every fifth
// held out; the documents fitted on the others; the forecasts measured on the held-out ones with
// the fitted documents in place. The same run gives the same bytes on any number of threads.
#pragma once

#include <map>
#include <string>

#include "fit_gm_sim/forecast_measures.h"
#include "platform/files.h"

namespace velmor::fit {

struct GmSimFitRun {
  u64 world_seed = 1;
  u64 seed = 7000;  // the first career's; fitting seeds never meet those of the tests
  // Every fifth is held out: 300 careers, about 1,200 races. The win share of 100 careers' races
  // strays from its forecast by 0.016 (one standard error) by chance alone, half the race target.
  u64 careers = 1500;
  u32 streams = 64;
  int threads = 3;
};
// The brief schedule that CI fits twice.
GmSimFitRun gm_sim_short_run();

// Every fifth career is held out.
bool is_held_out(u64 career_index);

struct GmSimFit {
  std::map<std::string, std::string> documents;  // file name to its bytes
  ForecastMeasures held_out;
};

// `scratch` holds the practice master data while the run reads it.
GmSimFit gm_sim_fit(const GmSimFitRun& run, const Path& scratch);
// Writes the documents into `folder`.
void gm_sim_fit_write(const GmSimFit& fit, const Path& folder);

// The held-out careers of a run, for a measure of tables fitted by it.
std::vector<u64> held_out_seeds(const GmSimFitRun& run);

}  // namespace velmor::fit
