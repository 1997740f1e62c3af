// How long scripts/fit takes to refit the Grand Live engine's built-in networks from the default
// seed, on every processor of the machine (VELMOR_FIT_THREADS sets fewer). Target: fit_policy_s
// 600 on 8 cores. The play figures of career_bench come before it: a quicker fit that plays worse
// is no gain.
//
//   fit_bench

#include <fmt/core.h>

#include <cstdlib>
#include <thread>

#include "core/time/clock.h"
#include "platform/process.h"
#include "support/support.h"

int main(int, char** argv) try {
  using namespace velmor;
  const char* wanted = std::getenv("VELMOR_FIT_THREADS");
  const unsigned threads = wanted ? static_cast<unsigned>(std::atoi(wanted))
                                  : std::max(1U, std::thread::hardware_concurrency());
  const Path fit =
      std::filesystem::absolute(argv[0]).parent_path().parent_path() / "bin" / "velmor-fit-policy";
  const TempFolder folder;
  const SystemClock clock;
  const double begun = clock.monotonic();
  const auto output =
      platform::run_captured({.args = {fit.string(), (folder / "models.refpack").string(),
                                       "--threads", std::to_string(threads)}},
                             "", 3600);
  if (output.exit_code != 0 || output.timed_out)
    throw runtime_error("the fit failed: " + output.err);
  const double seconds = clock.monotonic() - begun;
  fmt::print("fit_policy_s {:.0f}  # target at most 600 on 8 processors{}; {} threads here\n",
             seconds, seconds <= 600 ? "" : ", MISSED", threads);
} catch (const velmor::Error& error) {
  fmt::print(stderr, "{}\n", error.message());
  return 1;
}
