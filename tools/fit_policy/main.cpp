// Fits the Grand Live engine's built-in policy and value networks to the practice game and writes
// them as a model pack. Careers are played in this process against practice games of the fitting
// worlds; the same seed gives the same bytes whatever the number of threads.
//
// usage: velmor-fit-policy OUTPUT [--seed N] [--careers N] [--held-out N] [--rounds N]
//                          [--epochs N] [--threads N] [--worlds N]
//                          [--schedule short]

#include <fmt/core.h>

#include <thread>

#include "core/crypto/crypto.h"
#include "core/files/files.h"
#include "core/log/log.h"
#include "core/text/numbers.h"
#include "fit_policy/fit_run.h"

namespace {

using namespace velmor;

fit::FitRun options_read(int count, char** arguments) {
  if (count < 2 || count % 2 != 0) {
    throw value_error(
        "usage: velmor-fit-policy OUTPUT [--seed N] [--careers N] [--held-out N] [--rounds N] "
        "[--epochs N] [--threads N] [--worlds N] [--schedule short]");
  }
  fit::FitRun run;
  run.output = arguments[1];
  for (int k = 2; k < count; k += 2) {
    const std::string_view name = arguments[k];
    if (name == "--schedule") {
      if (std::string_view(arguments[k + 1]) != "short")
        throw value_error("--schedule: only short");
      const Path output = run.output;
      run = fit::short_fit_run();
      run.output = output;
      continue;
    }
    const auto number = parse_plain_int(arguments[k + 1]);
    if (!number || *number < 0) throw value_error(fmt::format("{}: not a count", name));
    const u64 value = static_cast<u64>(*number);
    if (name == "--seed")
      run.seed = value;
    else if (name == "--careers")
      run.careers = value;
    else if (name == "--held-out")
      run.held_out = value;
    else if (name == "--rounds")
      run.rounds = static_cast<int>(value);
    else if (name == "--epochs")
      run.schedule.epochs = run.schedule.value_epochs = static_cast<int>(value);
    else if (name == "--threads")
      run.threads = static_cast<int>(value);
    else if (name == "--worlds")
      run.worlds = value;
    else
      throw value_error(fmt::format("{}: unknown option", name));
  }
  if (run.careers == 0 || run.held_out == 0 || run.worlds == 0)
    throw value_error("--careers, --held-out and --worlds need at least one");
  return run;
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
