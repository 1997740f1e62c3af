// The account's veterans as the game lists them now.
#pragma once

#include "game/api/game_api.h"
#include "roster/veterans/veteran_fields.h"

namespace velmor::roster {

struct VeteranBox {
  std::map<i64, DynValue> records;  // By trained_chara_id.
  VeteranIds favourites;

  bool holds(i64 id) const { return records.contains(id); }
  // Null for a veteran that is not there.
  const DynValue& record(i64 id) const;
};

// Reads a reply to the list request. One without the list throws: it is no empty box.
VeteranBox trained_chara_array_read(const DynValue& reply);
VeteranBox veteran_list_read(game::GameApi& api);

// The box and its ids; nothing without a session or when the list cannot be read.
std::optional<VeteranBox> account_veteran_box(game::GameApi& api);
std::optional<VeteranIds> account_veteran_ids(game::GameApi& api);
VeteranIds veteran_ids_of(const VeteranBox& box);

// The name of the character of one of the game's records, from the table of character names.
std::optional<std::string> veteran_chara_name(const DynValue& record, const DynValue& chara_names);

}  // namespace velmor::roster
