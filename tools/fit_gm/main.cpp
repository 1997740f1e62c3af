// Fits the first-generation Grand Masters model ("Learned: Classic") to the practice game and
// writes it as a model pack. Careers are played in this process against a practice game of the
// given world; the same seed gives the same bytes whatever the number of threads.
//
// usage: velmor-fit-gm OUTPUT [--seed N] [--careers N] [--held-out N] [--threads N] [--world N]
//                      [--schedule short]

#include <fmt/core.h>

#include "core/crypto/crypto.h"
#include "core/files/files.h"
#include "core/log/log.h"
#include "fit_gm/gm_fit_run.h"
#include "fit_policy/fit_options.h"

namespace {

using namespace velmor;

constexpr std::string_view kUsage =
    "usage: velmor-fit-gm OUTPUT [--seed N] [--careers N] [--held-out N] [--threads N] "
    "[--world N] [--schedule short]";

fit::GmFitRun options_read(int count, char** arguments) {
  using Run = fit::GmFitRun;
  using Value = fit::FitOptionValue;
  const Run asked = fit::fit_options_read<Run>(
      count, arguments, kUsage, fit::gm_short_fit_run,
      {{"--seed", [](Run& run, const Value& value) { run.seed = value.count(); }},
       {"--careers", [](Run& run, const Value& value) { run.careers = value.count(); }},
       {"--held-out", [](Run& run, const Value& value) { run.held_out = value.count(); }},
       {"--threads", [](Run& run, const Value& value) { run.threads = value.small_count(); }},
       {"--world", [](Run& run, const Value& value) { run.world_seed = value.count(); }}});
  if (asked.careers == 0 || asked.held_out == 0)
    throw value_error("--careers and --held-out need at least one");
  return asked;
}

}  // namespace

int main(int count, char** arguments) try {
  const fit::GmFitRun run = options_read(count, arguments);
  const std::string pack =
      fit::gm_fit_run(run, [](std::string_view line) { fmt::print(stderr, "{}\n", line); });
  write_file_atomic(run.output, pack);
  fmt::print("{}\n", sha256_hex(pack));
} catch (const Error& error) {
  log_error_line(error.message());
  return 1;
}
