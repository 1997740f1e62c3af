// Fits GM-24, the Grand Masters learned engine, to the practice game and writes its package.
// Careers are played in this process against a practice game of the given world; the same seed
// gives the same bytes whatever the number of threads.
//
// usage: velmor-fit-gm24 OUTPUT [--seed N] [--careers N] [--held-out N] [--threads N] [--world N]
//                        [--taught N] [--hidden N] [--lookaheads N] [--schedule short]
//                        [--teacher simulator|practice] [--rule-layer on|off]

#include <fmt/core.h>

#include "core/crypto/crypto.h"
#include "core/files/files.h"
#include "core/log/log.h"
#include "fit_gm24/gm24_fit.h"
#include "fit_policy/fit_options.h"
#include "platform/files.h"

namespace {

using namespace velmor;

constexpr std::string_view kUsage =
    "usage: velmor-fit-gm24 OUTPUT [--seed N] [--careers N] [--held-out N] [--threads N] "
    "[--world N] [--taught N] [--hidden N] [--lookaheads N] [--schedule short] "
    "[--teacher simulator|practice] [--rule-layer on|off]";

fit::Gm24FitRun options_read(int count, char** arguments) {
  using Run = fit::Gm24FitRun;
  using Value = fit::FitOptionValue;
  const Run asked = fit::fit_options_read<Run>(
      count, arguments, kUsage, fit::gm24_short_fit_run,
      {{"--seed", [](Run& run, const Value& value) { run.seed = value.count(); }},
       {"--careers", [](Run& run, const Value& value) { run.careers = value.count(); }},
       {"--held-out", [](Run& run, const Value& value) { run.held_out = value.count(); }},
       {"--threads", [](Run& run, const Value& value) { run.threads = value.small_count(); }},
       {"--world", [](Run& run, const Value& value) { run.world_seed = value.count(); }},
       {"--taught", [](Run& run, const Value& value) { run.taught_careers = value.count(); }},
       {"--hidden", [](Run& run, const Value& value) { run.schedule.hidden = value.count(); }},
       {"--lookaheads",
        [](Run& run, const Value& value) { run.teacher.lookaheads = value.count(); }},
       {"--teacher",
        [](Run& run, const Value& value) {
          if (value.text() != "simulator" && value.text() != "practice")
            throw value_error("--teacher: simulator or practice");
          run.teacher.simulator = value.text() == "simulator";
        }},
       {"--rule-layer",
        [](Run& run, const Value& value) { run.rule_layer = value.switch_value(); }}});
  if (asked.careers == 0 || asked.held_out == 0 || asked.teacher.lookaheads == 0)
    throw value_error("--careers, --held-out and --lookaheads need at least one");
  return asked;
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
