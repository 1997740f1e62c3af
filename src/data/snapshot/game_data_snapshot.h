// Everything the program knows of the game's data at one moment. A snapshot never changes: a reload
// builds a new one, and whoever holds the old one keeps a consistent view for as long as it likes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/sync/guarded.h"
#include "core/value/dyn_value.h"
#include "data/routes/route_tables.h"
#include "data/tables/factors.h"
#include "data/tables/race_tables.h"
#include "data/tables/scorer_data.h"
#include "data/tables/succession.h"
#include "data/tables/support_cards.h"
#include "platform/files.h"

namespace velmor::data {

struct GameDataSnapshot {
  // The folder whose "data" subfolder this was read from.
  Path base_folder;
  // The status of master.mdb when this was read, and whether the files were just made from it.
  DynValue master_status = DynObject{};
  bool generated = false;

  // Documents as their files hold them (see data/files/file_names.h); empty when unusable.
  DynValue chara_list = DynObject{};
  DynValue support_list = DynObject{};
  DynValue chara_names = DynObject{};
  DynValue card_aptitudes = DynObject{};
  DynValue support_hint_skills = DynObject{};
  DynValue skill_priority_defaults = DynObject{};
  DynValue skill_data = DynObject{};
  DynValue factor_map = DynObject{};
  DynValue race_map = DynObject{};
  DynValue debut_races = DynObject{};
  DynValue career_objectives = DynObject{};
  DynValue result_codes = DynObject{};
  DynValue event_names = DynObject{};
  DynValue event_outcomes = DynObject{};
  DynValue event_options = DynArray{};

  // The bond points at which each bond rank begins.
  std::vector<i64> bond_thresholds;
  SuccessionRelations succession;
  SupportCharaTable support_card_charas;
  FactorTable factors;
  RaceTables races;
  RouteRows route_rows;
  RaceFanTable race_fans;
  CharaProgramTables chara_programs;

  // Never null. When race_map.json is damaged the route tables are empty and the error says why.
  std::shared_ptr<const RouteTables> route_tables = std::make_shared<const RouteTables>();
  std::string route_tables_error;
  std::shared_ptr<const ScorerData> scorer = std::make_shared<const ScorerData>();
};

using SharedGameData = std::shared_ptr<const GameDataSnapshot>;

// Hands the snapshot in use to any thread. Take it once per piece of work.
class GameDataHolder {
 public:
  explicit GameDataHolder(GameDataSnapshot first = {});

  // Never null.
  SharedGameData current() const;
  void replace(GameDataSnapshot next);

 private:
  Guarded<SharedGameData> current_;
};

}  // namespace velmor::data
