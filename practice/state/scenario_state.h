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
struct SpiritOffer {
  int command_type = 0;
  int command_id = 0;  // a training's plain id, even in a summer camp
  int spirit_id = 0;
  bool boost = false;  // the spirit is gained twice

  auto fields() { return std::tie(command_type, command_id, spirit_id, boost); }
};

// A goddess's window, from the turn of her wisdom to the last turn it holds.
struct GoddessWindow {
  int goddess = 0;
  int effect_group = 0;
  int begin_turn = 0;
  int end_turn = 0;

  auto fields() { return std::tie(goddess, effect_group, begin_turn, end_turn); }
};

struct SpiritState {
  std::array<int, 16> tree{};         // spirit ids by slot; slot 0 holds nothing
  std::array<int, 16> tree_groups{};  // the effect group of each
  std::vector<SpiritOffer> offers;    // this turn's
  std::array<int, 3> levels{};
  std::vector<GoddessWindow> windows;
  std::vector<int> race_places;
  // The facility where each of the two staff stands this turn, and their bonds.
  std::array<int, 2> staff_facilities{kNowhere, kNowhere};
  std::array<int, 2> staff_bonds{};

  auto fields() {
    return std::tie(tree, tree_groups, offers, levels, windows, race_places, staff_facilities,
                    staff_bonds);
  }
};

}  // namespace velmor::practice
