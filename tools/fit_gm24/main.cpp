// Fits GM-24, the Grand Masters learned engine, to the practice game and writes its package.
// Careers are played in this process against a practice game of the given world; the same seed
// gives the same bytes whatever the number of threads.
//
// usage: velmor-fit-gm24 OUTPUT [--seed N] [--careers N] [--held-out N] [--threads N] [--world N]
//                        [--taught N] [--hidden N] [--schedule short] [--rule-layer on|off]

#include <fmt/core.h>

#include "core/crypto/crypto.h"
#include "core/files/files.h"
#include "core/log/log.h"
#include "core/text/numbers.h"
#include "fit_gm24/gm24_fit.h"
#include "platform/files.h"

namespace {

using namespace velmor;

constexpr std::string_view kUsage =
    "usage: velmor-fit-gm24 OUTPUT [--seed N] [--careers N] [--held-out N] [--threads N] "
    "[--world N] [--taught N] [--hidden N] [--schedule short] [--rule-layer on|off]";

fit::Gm24FitRun options_read(int count, char** arguments) {
  if (count < 2 || count % 2 != 0) throw value_error(std::string(kUsage));
  fit::Gm24FitRun run;
  run.output = arguments[1];
  for (int k = 2; k < count; k += 2) {
    const std::string_view name = arguments[k];
    if (name == "--schedule") {
      if (std::string_view(arguments[k + 1]) != "short")
        throw value_error("--schedule: only short");
      const Path output = run.output;
      const int threads = run.threads;
      run = fit::gm24_short_fit_run();
      run.output = output;
      run.threads = threads;
      continue;
    }
    if (name == "--rule-layer") {
      const std::string_view layer = arguments[k + 1];
      if (layer != "on" && layer != "off") throw value_error("--rule-layer: on or off");
      run.rule_layer = layer == "on";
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
    else if (name == "--threads")
      run.threads = static_cast<int>(value);
    else if (name == "--world")
      run.world_seed = value;
    else if (name == "--taught")
      run.taught_careers = value;
    else if (name == "--hidden")
      run.schedule.hidden = value;
    else
      throw value_error(fmt::format("{}: unknown option", name));
  }
  if (run.careers == 0 || run.held_out == 0)
    throw value_error("--careers and --held-out need at least one");
  return run;
}

}  // namespace

int main(int count, char** arguments) try {
  fit::Gm24FitRun run = options_read(count, arguments);
  run.work_folder = Path(run.output).concat(".work");
  platform::create_folders(run.work_folder);
  const std::string package =
      fit::gm24_fit_run(run, [](std::string_view line) { fmt::print(stderr, "{}\n", line); });
  platform::remove_tree(run.work_folder);
  write_file_atomic(run.output, package);
  fmt::print("{}\n", sha256_hex(package));
} catch (const Error& error) {
  log_error_line(error.message());
  return 1;
}
