/*
 * Copies what the shop and item rules need out of a raw career state, and counts the training
 * turns still ahead. mant_turn_snapshot_read fills the snapshot part by part, so one unreadable
 * part leaves the others intact. The count then works from that snapshot: it gathers the turns
 * that races will take, from the state's own list and the preset's bookings, and counts the rest.
 * Nothing is kept between calls, so a snapshot goes stale once the state changes.
 */
#include "career/mant/mant_turn_snapshot.h"

#include <algorithm>
#include <set>

#include "career/races/race_schedule.h"
#include "career/state/career_calendar.h"
#include "career/state/conditions.h"
#include "career/state/reply_readers.h"
#include "core/error.h"
#include "core/ranges.h"
#include "data/routes/route_tables.h"

namespace velmor::career {
namespace {

constexpr i64 kDeckSize = 6;
constexpr i64 kTurnsPerYear = 24;
constexpr i64 kYearsLookedAhead = 3;
// The price of an offer that states none for an item the catalogue lacks. It is far above any real
// price, yet four of them added together still fit in an i64.
constexpr i64 kUnaffordableCost = (i64{1} << 61) - 1;

// The ids and prices stay empty when unreadable, so that a missing price is not taken for a free
// item. An offer without counts reads as one unit, not yet bought.
ShopOffer shop_offer_read(const DynValue& row) {
  return {.shop_item_id = json_int(row["shop_item_id"]),
          .item_id = json_int(row["item_id"]),
          .coin_num = json_int(row["coin_num"]),
          .original_coin_num = json_int(row["original_coin_num"]),
          .item_buy_num = json_int(row["item_buy_num"]).value_or(0),
          .limit_buy_count = json_int(row["limit_buy_count"]).value_or(1),
          .limit_turn = json_int(row["limit_turn"]).value_or(0)};
}

void read_trainee(MantTurnSnapshot& snapshot, const DynValue& chara_info) {
  snapshot.turn = json_int(chara_info["turn"]).value_or(snapshot.turn);
  snapshot.vital = json_int(chara_info["vital"]).value_or(snapshot.vital);
  snapshot.max_vital = json_int(chara_info["max_vital"]).value_or(snapshot.max_vital);
  snapshot.motivation = json_int(chara_info["motivation"]).value_or(snapshot.motivation);
  for (const DynValue& effect : chara_info["chara_effect_id_array"].items()) {
    const i64 id = json_int(effect).value_or(0);
    if (bad_condition_name(id)) snapshot.conditions.push_back(id);
  }
  for (const DynValue& row : chara_info["evaluation_info_array"].items()) {
    const i64 partner = json_int(row["target_id"]).value_or(0);
    const auto bond = json_int(row["evaluation"]);
    // Partners outside 1 to 6 are not of the deck. The bonds keep the order of the state but not
    // the partner's id.
    if (bond && partner >= 1 && partner <= kDeckSize) snapshot.deck_bonds.push_back(*bond);
  }
}

void read_shop(MantTurnSnapshot& snapshot, const DynValue& shop) {
  // The gained coins stand in only when "coin_num" cannot be read; a balance of 0 is kept as 0.
  snapshot.coins =
      json_int(shop["coin_num"]).value_or(json_int(shop["gained_coin_num"]).value_or(0));
  for (const DynValue& effect : shop["item_effect_array"].items()) {
    if (const auto id = json_int(effect["item_id"])) snapshot.item_effects.push_back(*id);
  }
  for (const DynValue& row : shop["pick_up_item_info_array"].items()) {
    if (row.is_object()) snapshot.offers.push_back(shop_offer_read(row));
  }
}

// Without bookings, each race that the state lists takes its turn. With bookings, a listed race
// counts only if it is booked.
std::set<i64> planned_race_turns_build(const MantTurnSnapshot& snapshot, const DynValue& settings,
                                       const data::RaceMap& race_map) {
  // A failure to collect the bookings is treated as having none.
  const std::vector<i64> booked =
      attempt([&] { return extra_races_collect(race_map, settings); }).value_or(std::vector<i64>());
  std::set<i64> turns;
  for (const auto& [turn, program_id] : snapshot.race_conditions) {
    if (booked.empty() || contains(booked, program_id)) turns.insert(turn);
  }
  // Adds the bookings that the state does not list yet, placed by their month. The set absorbs a
  // turn found both ways.
  for (const i64 program_id : booked) {
    if (const auto turn = next_running_turn(race_map, program_id, snapshot.turn))
      turns.insert(*turn);
  }
  // The last turn before the last race is always one of training.
  turns.erase(kLastCareerTurn - 1);
  return turns;
}

}  // namespace

i64 ShopOffer::cost() const {
  return coin_num.value_or(item() ? item()->price : kUnaffordableCost);
}

// Is 0 on the offer's last turn and negative afterwards: a limit of 30 gives 2 on turn 28 and -1
// on turn 31.
std::optional<i64> ShopOffer::turns_left(i64 turn) const {
  return limit_turn > 0 ? std::optional(limit_turn - turn) : std::nullopt;
}

MantTurnSnapshot mant_turn_snapshot_read(const DynValue& state) {
  const DynValue& data = state["data"];
  MantTurnSnapshot snapshot{.held_items = held_items_read(state)};
  read_trainee(snapshot, data["chara_info"]);
  read_shop(snapshot, data["free_data_set"]);
  for (const DynValue& race : data["race_condition_array"].items()) {
    const auto turn = json_int(race["turn"]);
    const auto program_id = json_int(race["program_id"]);
    // An entry that lacks either number is dropped, as neither is of use alone.
    if (turn && program_id) snapshot.race_conditions.push_back({*turn, *program_id});
  }
  return snapshot;
}

std::optional<i64> next_running_turn(const data::RaceMap& race_map, i64 program_id, i64 turn) {
  const DynValue& program = data::program_row_get(race_map, program_id);
  const i64 month = program["month"].as_int().value_or(0);
  const i64 half = program["half"].as_int().value_or(0);
  if (month < 1 || half < 1) return std::nullopt;

  // A month has two turns, so month 4, half 2 is turn 2 * 3 + 2 = 8 of the first year.
  i64 running = 2 * (month - 1) + half;
  // Steps on by whole years while the turn is past: for turn 40, 8 becomes 32 and then 56.
  for (i64 year = 0; year < kYearsLookedAhead && running < turn; ++year) running += kTurnsPerYear;
  return running;
}

i64 remaining_training_turns(const MantTurnSnapshot& snapshot, const DynValue& settings,
                             const data::RaceMap* race_map) {
  std::set<i64> races;
  if (race_map) races = planned_race_turns_build(snapshot, settings, *race_map);
  i64 count = 0;
  // Counts the current turn too, but not the last one of the career. An unread turn is 0 and
  // starts from 1.
  for (i64 turn = std::max<i64>(snapshot.turn, 1); turn < kLastCareerTurn; ++turn) {
    if (!contains(kClimaxTurns, turn) && !races.contains(turn)) ++count;
  }
  return count;
}

}  // namespace velmor::career
