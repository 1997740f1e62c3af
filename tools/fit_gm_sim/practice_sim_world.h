// The simulator's world on a practice world's master data, with the fitted documents the caller
// hands in: the fit builds it from the documents it has fitted so far, the measures and the bench
// from those that ship.
#pragma once

#include <map>
#include <string>

#include "engines/simulator/sim_tables.h"
#include "platform/files.h"

namespace velmor::fit {

struct SimDocuments {
  std::string residuals;   // empty: the world model's own
  std::string race_model;  // empty: none, and so no races under the race rules
  std::string field_model;
  std::string skill_activation;
  std::string race_rewards;    // empty: the program's own
  std::string condition_odds;  // empty: the world model's own
  std::string pal_outings;     // empty: none
  // The event documents, by name (gm_events.json and the rest); empty: the program's own.
  std::map<std::string, std::string> events;
};

// The master data is written into `scratch` and read from there.
engines::SimWorld practice_sim_world(u64 world_seed, const Path& scratch,
                                     const SimDocuments& documents);
// The documents as they ship in the program.
SimDocuments shipped_sim_documents();

}  // namespace velmor::fit
