// A trainee whose career is over.
#pragma once

#include <tuple>
#include <vector>

#include "platform/types.h"
#include "practice/world/traits.h"

namespace velmor::practice {

struct RaceResult {
  int turn = 0;
  int program_id = 0;
  int place = 0;

  auto fields() { return std::tie(turn, program_id, place); }
};

// A parent (position 10 or 20) or one of that parent's parents (11, 12, 21, 22).
struct Ancestor {
  int position = 0;
  int card_id = 0;
  int rank_score = 0;
  std::vector<int> sparks;
  std::vector<int> saddles;

  bool is_parent() const { return position % 10 == 0; }
  auto fields() { return std::tie(position, card_id, rank_score, sparks, saddles); }
};

struct Veteran {
  int id = 0;
  int card_id = 0;
  int scenario_id = kUraFinale;
  Stats stats{};
  Aptitudes aptitudes{};
  int style = 1;
  int rank_score = 0;
  int fans = 0;
  std::vector<int> skills;
  std::vector<int> sparks;
  std::vector<int> saddles;
  std::vector<RaceResult> races;
  std::vector<int> deck;
  std::array<int, 2> parent_ids{};
  std::vector<Ancestor> ancestors;
  i64 registered_at = 0;
  bool locked = false;
  int icon = 0;
  // 1 for a veteran that the game keeps for another use: it can be no parent.
  int use_type = 0;

  auto fields() {
    return std::tie(id, card_id, scenario_id, stats, aptitudes, style, rank_score, fans, skills,
                    sparks, saddles, races, deck, parent_ids, ancestors, registered_at, locked,
                    icon, use_type);
  }
};

}  // namespace velmor::practice
