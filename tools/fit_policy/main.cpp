// Fits the Grand Live engine's built-in policy and value networks to the practice game and writes
// them as a model pack. Careers are played in this process against practice games of the fitting
// worlds; the same seed gives the same bytes whatever the number of threads.
//
// usage: velmor-fit-policy OUTPUT [--seed N] [--careers N] [--held-out N] [--rounds N]
//                          [--epochs N] [--threads N] [--worlds N]
//                          [--schedule short]

#include <fmt/core.h>

#include "core/crypto/crypto.h"
#include "core/files/files.h"
#include "core/log/log.h"
#include "fit_policy/fit_options.h"
#include "fit_policy/fit_run.h"

namespace {

using namespace velmor;

constexpr std::string_view kUsage =
    "usage: velmor-fit-policy OUTPUT [--seed N] [--careers N] [--held-out N] [--rounds N] "
    "[--epochs N] [--threads N] [--worlds N] [--schedule short]";

fit::FitRun options_read(int count, char** arguments) {
  using Run = fit::FitRun;
  using Value = fit::FitOptionValue;
  const Run asked = fit::fit_options_read<Run>(
      count, arguments, kUsage, fit::short_fit_run,
      {{"--seed", [](Run& run, const Value& value) { run.seed = value.count(); }},
       {"--careers", [](Run& run, const Value& value) { run.careers = value.count(); }},
       {"--held-out", [](Run& run, const Value& value) { run.held_out = value.count(); }},
       {"--rounds", [](Run& run, const Value& value) { run.rounds = value.small_count(); }},
       {"--epochs",
        [](Run& run, const Value& value) {
          run.schedule.epochs = run.schedule.value_epochs = value.small_count();
        }},
       {"--threads", [](Run& run, const Value& value) { run.threads = value.small_count(); }},
       {"--worlds", [](Run& run, const Value& value) { run.worlds = value.count(); }}});
  if (asked.careers == 0 || asked.held_out == 0 || asked.worlds == 0)
    throw value_error("--careers, --held-out and --worlds need at least one");
  return asked;
}

}  // namespace

int main(int count, char** arguments) try {
  fit::FitRun run = options_read(count, arguments);
  const std::string pack =
      fit::fit_run(run, [](std::string_view line) { fmt::print(stderr, "{}\n", line); });
  write_file_atomic(run.output, pack);
  fmt::print("{}\n", sha256_hex(pack));
} catch (const Error& error) {
  log_error_line(error.message());
  return 1;
}
