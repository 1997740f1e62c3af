// What the hint-giving cards on a training add to it while the goddess's window 411 is open:
// their bonus rows, gated and softened past 1200 stat by stat, and their skill points.
#pragma once

#include <array>
#include <vector>

#include "engines/simulator/sim_state.h"

namespace velmor::engines {

struct HintBonusRow {
  std::array<i64, 6> values{};  // five stats, skill points
  bool has_hint_list = false;
};

std::vector<HintBonusRow> hint_bonus_rows_at_training(const SimSnapshot& snapshot,
                                                      const SimDeckTable* deck,
                                                      std::size_t training);
// Five stat gains and skill points; `base` holds the stats after the training's own gains.
std::array<i64, 6> hint_bonus_gains(const std::vector<HintBonusRow>& rows,
                                    const std::array<i64, 6>& bonus,
                                    const std::array<i64, kStatCount>& base,
                                    const std::array<i64, kStatCount>& caps);

}  // namespace velmor::engines
