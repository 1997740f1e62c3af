// The builders of the world model's parts, each from master.mdb or an embedded document, in the
// order the world model build runs them. Each returns its whole part or one text.
#pragma once

#include "engines/gm_world/gm_switch.h"
#include "engines/gm_world/gm_world_model.h"

namespace velmor::engines {

// The policy's training tables rewritten for Grand Masters, the per-card columns and stat caps.
Outcome<Done> training_tables_build(const MasterDb& db, GmWorldModel& world);
// Factor, relation and G1 tables of master.mdb and the embedded lineages.
Outcome<Done> succession_tables_build(const MasterDb& db, bool global_edition, GmWorldModel& world);
// Spirits, crystals, goddess races and the route's races and goals.
Outcome<Done> venus_route_tables_build(const MasterDb& db, GmWorldModel& world);
// The merged event texts with their choice statistics.
Outcome<std::shared_ptr<const EventPoolModel>> event_tables_build(std::string_view events,
                                                                  std::string_view events_ext,
                                                                  std::string_view journal,
                                                                  bool use_journal,
                                                                  std::string_view choices);
Outcome<std::shared_ptr<const PostRaceEventModel>> post_race_table_build(std::string_view text);

}  // namespace velmor::engines
