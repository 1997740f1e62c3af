// The world the simulator steps in, made from a built world model: its residuals and the fixed
// rules they list, its condition odds, the race tables, the fitted race outcome, field and
// skill-activation documents and the pal outing table that ship in the program (or the caller's),
// and the source of the deck support tables.
#pragma once

#include <memory>
#include <string_view>

#include "engines/simulator/sim_tables.h"

namespace velmor::engines {

// The texts of the three fitted race documents; an empty text leaves its model out. The race
// reward cells are the program's own unless a text is given, and so are the odds that a condition
// starts or ends on a turn: the world model's race-risk model's, or those of a document of the
// same shape (its "cond" member). The pal outing table is empty without a text.
struct SimWorldDocuments {
  std::string_view race_model;
  std::string_view field_model;
  std::string_view skill_activation;
  std::string_view race_rewards;
  std::string_view condition_odds;
  std::string_view pal_outings;
};
SimWorldDocuments shipped_sim_world_documents();

// A document that does not read throws its reader's text.
SimWorld sim_world_build(std::shared_ptr<const GmWorldModel> model,
                         const SimWorldDocuments& documents = shipped_sim_world_documents());

}  // namespace velmor::engines
