// What each scenario adds to the state of a career.
#pragma once

#include <map>
#include <tuple>
#include <vector>

#include "practice/world/world.h"

namespace velmor::practice {

// The facility of a partner or teammate who sits this turn out.
constexpr int kNowhere = -1;

struct Teammate {
  int target_id = 0;  // a deck position, or a recruit's character id
  int chara_id = 0;
  int power = 0;
  int facility = kNowhere;
  bool eager = false;  // training with her this turn fills her gauge
  int gauge = 0;
  int bursts = 0;

  auto fields() { return std::tie(target_id, chara_id, power, facility, eager, gauge, bursts); }
};

// Unity Cup.
struct TeamState {
  std::vector<Teammate> members;
  std::map<int, int> lineup;  // division, by character
  int rank = 30;
  int races_run = 0;
  int opponent = 0;  // of the current team race, from the weakest
  int divisions_won = 0;

  auto fields() { return std::tie(members, lineup, rank, races_run, opponent, divisions_won); }
};

// Grand Live.
struct LiveState {
  Tokens tokens{};
  Stats facility_tokens{};  // the kind that each facility pays this turn
  std::vector<int> offered;
  int reserved = 0;
  int lessons_since_song = 0;
  std::vector<int> songs;
  std::vector<int> queued_songs;
  std::vector<int> lives;  // the number of new songs at each live so far

  auto fields() {
    return std::tie(tokens, facility_tokens, offered, reserved, lessons_since_song, songs,
                    queued_songs, lives);
  }
};

struct ShopOffer {
  int id = 0;
  int item_id = 0;
  int price = 0;
  int last_turn = 0;
  bool sold = false;

  auto fields() { return std::tie(id, item_id, price, last_turn, sold); }
};

struct ItemEffect {
  int item_id = 0;
  int first_turn = 0;
  int last_turn = 0;

  auto fields() { return std::tie(item_id, first_turn, last_turn); }
};

// Make a New Track.
struct ShopState {
  int coins = 0;
  std::vector<ShopOffer> offers;
  std::map<int, int> items;
  std::vector<ItemEffect> effects;

  auto fields() { return std::tie(coins, offers, items, effects); }
};

// Grand Masters. A goddess is 0 (red), 1 (blue) or 2 (yellow).
struct SpiritState {
  std::vector<int> fragments;
  std::map<int, int> offered;  // this turn's fragment, by command id
  std::array<int, 3> levels{};
  int active_goddess = 0;
  int active_turn = 0;
  std::vector<int> race_places;

  auto fields() {
    return std::tie(fragments, offered, levels, active_goddess, active_turn, race_places);
  }
};

}  // namespace velmor::practice
