#include "game/pacing/timing_profile.h"

#include <algorithm>

#include "core/crypto/crypto.h"
#include "core/files/files.h"
#include "core/text/encoding.h"
#include "core/text/numbers.h"

namespace velmor::game {

DnaProfile pacer_dna_load(const Path& seed_file, PyRandom& random) {
  auto seed = try_parse_int(attempt([&] { return read_text_file(seed_file); }).value_or(""));
  if (!seed) {
    seed = random.randint(1'000'000, 9'999'999);
    // An unsaved seed still serves this launch.
    attempt([&] { write_text_file(seed_file, std::to_string(*seed)); });
  }
  return {.seed = *seed, .avg = PyRandom(*seed).uniform(0.9, 1.1)};
}

MachineDna machine_dna_make(u64 machine_node, PyRandom& launch_random) {
  const std::string digest = hex_encode(md5(std::to_string(machine_node)));
  PyRandom machine(std::stoul(digest.substr(0, 8), nullptr, 16));
  MachineDna dna{};
  for (double& spread : dna.request_spread) spread = machine.uniform(0.85, 1.15);
  for (double& spread : dna.turn_spread) spread = machine.uniform(0.9, 1.1);
  dna.rhythm_seconds = launch_random.uniform(2160, 2520);
  dna.rhythm_depth = launch_random.uniform(-0.08, 0.08);
  return dna;
}

double delay_draw(const DelayRow& row, double pace, PyRandom& random) {
  // The row's range spans six standard deviations.
  return std::clamp(random.gauss(row.mean * pace, (row.max - row.min) / 6), row.min, row.max);
}

}  // namespace velmor::game
