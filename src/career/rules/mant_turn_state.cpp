/*
 * Turns a turn's raw reply into the MantTurnState that the MANT rules query. mant_turn_state_read
 * fills it in one pass: helpers flatten the reply's arrays, dropping rows without a usable id, and
 * the home commands are filtered down to the enabled ones. The remaining functions answer
 * questions from that state alone, without going back to the reply. Held items and active items
 * are separate collections, so an item can be in one without being in the other.
 */
#include "career/rules/mant_turn_state.h"

#include <algorithm>

#include "career/state/reply_readers.h"
#include "core/ranges.h"
#include "core/value/lenient.h"

namespace velmor::career {
namespace {

// Keeps the order of the rows and any duplicates. A row whose id is no integer is skipped, so the
// result can be shorter than the input.
std::vector<i64> ids_in(const DynValue& rows, std::string_view key) {
  std::vector<i64> ids;
  for (const DynValue& row : rows.items()) {
    if (const auto id = json_int(row[key])) ids.push_back(*id);
  }
  return ids;
}

// A row without a target_id is dropped, while other missing fields become zero. A missing
// is_outing compares unequal to 1 and so reads as false.
std::vector<MantPartner> partners_read(const DynValue& rows) {
  std::vector<MantPartner> partners;
  for (const DynValue& row : rows.items()) {
    const auto target_id = json_int(row["target_id"]);
    if (!target_id) continue;
    partners.push_back({.target_id = *target_id,
                        .bond = row["evaluation"].as_number().value_or(0),
                        .story_step = json_int(row["story_step"]).value_or(0),
                        .is_outing = json_int(row["is_outing"]) == 1});
  }
  return partners;
}

// The first key that holds an integer wins, even when it is zero: num 0 beside current_num 3 gives
// 0.
i64 held_count(const DynValue& row) {
  for (const char* key : {"num", "current_num", "item_num"}) {
    if (const auto count = json_int(row[key])) return *count;
  }
  return 0;
}

// Rows that share an item id add up, so counts of 2 and 3 give 5. The sum saturates rather than
// overflowing.
std::map<i64, i64> held_items_read(const DynValue& rows) {
  std::map<i64, i64> held;
  for (const DynValue& row : rows.items()) {
    if (const auto id = json_int(row["item_id"]))
      held[*id] = saturating_add(held[*id], held_count(row));
  }
  return held;
}

}  // namespace

HomeCommand home_command_read(const DynValue& entry) {
  const DynValue& enabled = entry["is_enable"];
  return {.entry = entry,
          .command_type = json_int(entry["command_type"]).value_or(0),
          .command_id = json_int(entry["command_id"]).value_or(0),
          .select_id = json_int(entry["select_id"]).value_or(0),
          .failure_rate = entry["failure_rate"].as_number().value_or(0),
          .is_enable = enabled != 0};
}

// An item listed with a count of zero is not held.
bool MantTurnState::holds(i64 item_id) const { return value_or(held_items, item_id) > 0; }

bool MantTurnState::is_active(i64 item_id) const { return contains(active_items, item_id); }

// Missing numbers become zero except max_vital, which falls back to 100.
MantTurnState mant_turn_state_read(const DynValue& data) {
  constexpr double kDefaultMaxVital = 100;
  const DynValue& chara_info = data["chara_info"];
  const DynValue& items = data["free_data_set"];
  MantTurnState state{.turn = json_int(chara_info["turn"]).value_or(0),
                      .vital = chara_info["vital"].as_number().value_or(0),
                      .max_vital = chara_info["max_vital"].as_number().value_or(kDefaultMaxVital),
                      .partners = partners_read(chara_info["evaluation_info_array"]),
                      .deck_card_ids = ids_in(chara_info["support_card_array"], "support_card_id"),
                      .held_items = held_items_read(items["user_item_info_array"]),
                      .active_items = ids_in(items["item_effect_array"], "item_id")};
  // Index i pairs kStatKeys with the stats array, so both must keep the same stat order.
  for (size_t i = 0; i < kStatCount; ++i) {
    state.stats[i] = chara_info[kStatKeys[i]].as_number().value_or(0);
  }
  // Disabled commands are dropped here, so readers of state.commands need not test is_enable
  // again.
  for (const DynValue& entry : data["home_info"]["command_info_array"].items()) {
    HomeCommand command = home_command_read(entry);
    if (command.is_enable) state.commands.push_back(std::move(command));
  }
  return state;
}

// Looks at held counts only: a charm that is active but no longer in stock does not count.
bool has_recovery_item(const MantTurnState& state) {
  // Vita 20, 40 and 65, Royal Kale Juice, and the charm.
  constexpr i64 kRecoveryItems[] = {2001, 2002, 2003, 2101, kGoodLuckCharmId};
  return std::ranges::any_of(kRecoveryItems, [&](i64 id) { return state.holds(id); });
}

// Names come out in table order. The views point at string literals, so they stay valid after the
// call.
std::vector<std::string_view> active_training_items(const MantTurnState& state, Stat stat) {
  struct TrainingItem {
    i64 id;
    std::string_view name;
    // Left empty for an item that bears on a training of any stat.
    std::optional<Stat> only_for = {};
  };
  constexpr TrainingItem kItems[] = {{8001, "Coaching Megaphone"},
                                     {8002, "Motivating Megaphone"},
                                     {8003, "Empowering Megaphone"},
                                     {kGoodLuckCharmId, "Good-Luck Charm"},
                                     {9001, "Speed Ankle Weights", Stat::Speed},
                                     {9002, "Stamina Ankle Weights", Stat::Stamina},
                                     {9003, "Power Ankle Weights", Stat::Power},
                                     {9004, "Guts Ankle Weights", Stat::Guts}};
  std::vector<std::string_view> names;
  for (const TrainingItem& item : kItems) {
    // An item without a stat of its own is compared with the asked stat itself and passes. Active
    // Speed weights give Speed against Power and are left out. Wit has no weights in the table, so
    // it can only get megaphones and the charm.
    if (state.is_active(item.id) && item.only_for.value_or(stat) == stat)
      names.push_back(item.name);
  }
  return names;
}

}  // namespace velmor::career
