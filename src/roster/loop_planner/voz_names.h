// One display name per character, from the roster document's cards and family trees, else from
// the game data's card names, else "Voz 1001".
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/value/dyn_value.h"
#include "roster/succession/lineage.h"

namespace velmor::roster {

// The game data's name of an outfit card: blank, or beginning with "Unknown", for one it does not
// know.
using CardNameProvider = std::function<std::string(i64 card_id)>;

struct VozNames {
  std::unordered_map<i64, std::string> names;  // by chara id; the first name found wins
  CardNameProvider card_name;
};

VozNames voz_names_build(const DynValue& document, CardNameProvider card_name);
void voz_names_add(VozNames& names, i64 card_id, const std::string* name);
std::string voz_name(const VozNames& names, i64 chara);

// The game data's name of the card, or else her character's.
std::string outfit_name(const VozNames& names, i64 card_id);

// {"id": 12, "card_id": 100101, "name": "Alpha"} of a veteran among the document's parents.
DynValue loop_parent_entry(const DynValue& parents, const std::vector<LineageRecord>& veterans,
                           const VozNames& names, i64 veteran_id);

}  // namespace velmor::roster
