// The names and rarities of the cards that a rerolled account has pulled.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "data/snapshot/game_data_snapshot.h"

namespace velmor::accounts {

struct PulledCard {
  std::string name;
  std::optional<std::string> rarity{};  // "R", "SR" or "SSR"
};

// Make one for a batch of look-ups: it reads the trainee cards' rarities from the data folder.
class PulledCardNames {
 public:
  explicit PulledCardNames(data::SharedGameData game_data);

  // The kinds are the reroller's: "voz" for a trainee, and "support".
  std::optional<PulledCard> card_name_rarity(std::string_view kind, i64 card_id) const;

 private:
  data::SharedGameData game_data_;
  // A trainee card has a row for every star that it can be raised to; it is pulled at the lowest.
  std::map<i64, i64> lowest_rarity_;
};

}  // namespace velmor::accounts
