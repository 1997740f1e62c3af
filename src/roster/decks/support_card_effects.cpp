/*
 * Turns a support card's record into weighted numbers by which cards can be compared. The card's
 * type word picks one of two weight tables, and for each entry of that table the matching effect
 * row is read at the card's level and multiplied by the weight. The results follow the order of
 * the table, so a position means different effects for stat cards and for friend cards, and the
 * two lists differ in length. The unique effect is read from rows of its own and does not enter
 * the weighted list.
 */
#include "roster/decks/support_card_effects.h"

#include <algorithm>
#include <span>

#include "core/ranges.h"
#include "core/value/floats.h"
#include "core/value/lookups.h"
#include "core/value/value.h"

namespace velmor::roster {
namespace {

// By the game's effect ids.
enum class Effect : u8 {
  Friendship = 1,
  Mood = 2,
  TrainingEffect = 8,
  InitialBond = 14,
  HintLevel = 17,
  HintFrequency = 18,
  Specialty = 19,
  SkillPoints = 30,
};

struct EffectWeight {
  Effect effect;
  double weight;
};

constexpr EffectWeight kStatCardWeights[] = {
    {Effect::Friendship, 1.1},    {Effect::Specialty, 0.7},    {Effect::TrainingEffect, 1.1},
    {Effect::Mood, 0.35},         {Effect::SkillPoints, 0.15}, {Effect::HintLevel, 0.2},
    {Effect::HintFrequency, 0.2}, {Effect::InitialBond, 0.2}};

constexpr EffectWeight kFriendCardWeights[] = {
    {Effect::TrainingEffect, 1.0}, {Effect::Mood, 0.4},      {Effect::InitialBond, 0.3},
    {Effect::SkillPoints, 0.15},   {Effect::HintLevel, 0.2}, {Effect::HintFrequency, 0.2}};

// A row gives the value at the first level, and a new one at some of every fifth level.
DynValue value_at_level(const DynValue& row, i64 level) {
  constexpr i64 kLevelStep = 5;
  constexpr i64 kNoChange = -1;
  DynValue value = row["init"] == kNoChange ? DynValue(0) : row["init"];
  // The latest change at or below the level wins: at level 32 the steps 5 to 30 are read, and a -1
  // or a missing column keeps the value found so far.
  for (i64 step = kLevelStep; step <= level; step += kLevelStep) {
    const DynValue* changed = row.find(fmt::format("limit_lv{}", step));
    if (changed && *changed != kNoChange) value = *changed;
  }
  return py_or(value, 0);
}

DynValue effect_value(const DynArray& rows, Effect effect, i64 level) {
  // The first row of the type decides. An effect without a row counts as 0 rather than being
  // skipped, which keeps the positions of the weighted list fixed.
  for (const DynValue& row : rows) {
    if (py_dict_get(row, "type") == static_cast<i64>(effect)) return value_at_level(row, level);
  }
  return 0;
}

}  // namespace

std::string_view support_card_type_word(const DynValue& card) {
  constexpr i64 kFirstCommandId = 101;
  constexpr std::string_view kByCommand[] = {"speed", "power", "guts", "friend", "stamina", "wit"};
  constexpr i64 kPalCard = 2;
  constexpr i64 kGroupCard = 3;
  if (is_one_of(py_dict_get(card, "support_card_type"), kPalCard, kGroupCard)) return "friend";
  // An id that cannot be read becomes 0, which lies below the range and so ends as "friend". Id
  // 105 gives index 4, "stamina"; the order of the words is that of the command ids.
  const i64 id = dyn_int_key(card["command_id"]).value_or(0);
  const bool trains = id >= kFirstCommandId && id < kFirstCommandId + std::ssize(kByCommand);
  return trains ? kByCommand[id - kFirstCommandId] : "friend";
}

std::vector<double> weighted_effect_values(const DynValue& card, i64 level) {
  std::span<const EffectWeight> weights = kStatCardWeights;
  if (support_card_type_word(card) == "friend") weights = kFriendCardWeights;
  const DynArray rows = py_list(py_dict_get(card, "effect_rows", DynArray{}));
  std::vector<double> values;
  for (const auto& [effect, weight] : weights) {
    values.push_back(py_mul_float(effect_value(rows, effect, level), weight));
  }
  return values;
}

i64 unique_effect_value(const DynValue& card) {
  i64 highest = 0;
  for (const DynValue& row : py_items(py_dict_get(card, "unique_effect_rows"))) {
    // Starting from 0, a card without unique rows, or with unreadable or negative rates, gives 0.
    highest = std::max(highest, try_int(py_dict_get(row, "idle_mode_sub_rate")).value_or(0));
  }
  return highest;
}

}  // namespace velmor::roster
