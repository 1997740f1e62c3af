// A veteran as the dashboard and the parent selection see it.
#pragma once

#include <set>

#include "data/lookup/game_data_lookup.h"

namespace velmor::accounts {

// An object with instance_id, card_id (a text), name, rank, rank_score, rank_point, tree,
// is_favorite, has_memo, is_locked, is_saved, stats {speed, stamina, power, guts, wiz},
// create_date, on_team and succession_parent_ids. The tree has the nodes self, p1, p2 and gp1 to
// gp4, each with card_id, name, factors (see spark_listing), wins and, once filled, saddles and
// rank.
using RosterEntry = DynValue;

// What the game's veteran list adds to the veterans of the account load: of each record, only the
// members that a roster entry reads, since the list holds every veteran of the box.
struct SavedVeterans {
  DynObject by_id;
  std::set<i64> favourite_ids;

  // An existing key keeps its position and takes the new record's members.
  void keep(std::string_view id, const DynValue& veteran);
};

// The ids of the favourites in the `data` of the veteran list.
std::set<i64> trained_chara_favourites(const DynValue& data);

// Nothing for a record without a card id.
std::optional<RosterEntry> trained_chara_roster(const DynValue& veteran, const SavedVeterans& saved,
                                                const data::GameDataLookup& lookup);

// The positive ids of "win_saddle_id_array".
std::vector<i64> saddle_ids_of(const DynValue& veteran);

}  // namespace velmor::accounts
