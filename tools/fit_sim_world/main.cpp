// usage: velmor-fit-sim-world OUT_FOLDER [--world-seed N]
#include <cstdio>
#include <string>

#include "fit_sim_world/sim_world_tables.h"

int main(int argc, char** argv) {
  velmor::fit::Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--world-seed" && i + 1 < argc) {
      options.world_seed = std::stoull(argv[++i]);
    } else if (options.out.empty()) {
      options.out = arg;
    } else {
      // A surplus argument clears the folder, so the single check below catches both a missing
      // folder and one argument too many.
      options.out.clear();
      break;
    }
  }
  if (options.out.empty()) {
    std::fprintf(stderr, "usage: velmor-fit-sim-world OUT_FOLDER [--world-seed N]\n");
    return 2;
  }
  const std::string error = velmor::fit::sim_world_tables_write(options);
  // The writer reports failure as text: it goes to stderr with exit code 1, while wrong usage
  // exits with 2.
  if (!error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return 0;
}
