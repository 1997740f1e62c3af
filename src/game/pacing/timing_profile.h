// What makes one install's waits differ from another's.
#pragma once

#include <array>

#include "core/random/py_random.h"
#include "game/pacing/delay_table.h"
#include "platform/files.h"

namespace velmor::game {

// Made from the seed in the install's "timing_dna" file.
struct DnaProfile {
  i64 seed = 0;
  double avg = 1;  // How much slower than the table this player is.
};

// A missing or unreadable seed is drawn and written first.
DnaProfile pacer_dna_load(const Path& seed_file, PyRandom& random);

struct MachineDna {
  // The same at every launch on one machine: for requests, and for turns.
  std::array<double, 7> request_spread;
  std::array<double, 7> turn_spread;
  // New at every launch.
  double rhythm_seconds;  // The period over which the pace swells and ebbs.
  double rhythm_depth;
};

MachineDna machine_dna_make(u64 machine_node, PyRandom& launch_random);

// One delay, gathered around the row's mean times `pace`.
double delay_draw(const DelayRow& row, double pace, PyRandom& random);

}  // namespace velmor::game
