/*
 * Scores trainings by the goddess fragments they would add to the eight slots. For each offer,
 * venus_fragment_income adds a term for the number of fragments to a term for how far they shift
 * the expected wisdom towards a better colour. That second term compares fragment_colour_score
 * before and after the training, and goddess_colour_value rates each colour by level, turn and
 * season. Offers that come too late to fill the slots earn nothing.
 */
#include "career/grand_masters/venus_fragments.h"

#include <algorithm>
#include <cmath>

#include "career/grand_masters/venus.h"
#include "career/state/reply_readers.h"
#include "core/ranges.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

constexpr i64 kFragmentSlots = 8;

using Levels = std::map<i64, i64>;

struct FragmentOffer {
  i64 count = 0;
  i64 colour = 0;
};

// Each goddess has eight kinds of fragment, numbered from 1.
std::optional<i64> colour_of(i64 spirit_id) {
  // Ids 1 to 8 are red, 9 to 16 blue and 17 to 24 yellow: 9 gives 9040 + 8 / 8 = 9041. A goddess's
  // own id stands for itself, and other ids have no colour.
  constexpr i64 kKindsPerGoddess = 8;
  if (spirit_id >= kRedGoddess && spirit_id <= kYellowGoddess) return spirit_id;
  if (spirit_id < 1 || spirit_id > 3 * kKindsPerGoddess) return std::nullopt;
  return kRedGoddess + (spirit_id - 1) / kKindsPerGoddess;
}

// Their colours, in the order of their slots.
std::vector<i64> held_fragments(const DynValue& venus_data) {
  // The map sorts by slot number, since the reply's order need not be that of the slots and
  // fragment_colour_score depends on which fragment is first and which is fifth. Slots outside 1
  // to 8, among them the wisdom's, are skipped.
  std::map<i64, i64> by_slot;
  for (const DynValue& entry : py_items(venus_data["spirit_info_array"])) {
    const i64 slot = py_int_or_zero(py_dict_get(entry, "spirit_num"));
    if (slot < 1 || slot > kFragmentSlots) continue;
    if (const auto colour = colour_of(py_int_or_zero(entry["spirit_id"]))) by_slot[slot] = *colour;
  }
  std::vector<i64> colours;
  for (const auto& [slot, colour] : by_slot) colours.push_back(colour);
  return colours;
}

// Those of the trainings, by command id.
std::map<i64, FragmentOffer> venus_command_fragments(const DynValue& venus_data) {
  std::map<i64, FragmentOffer> offers;
  for (const DynValue& entry : py_items(venus_data["venus_chara_command_info_array"])) {
    const auto colour = colour_of(py_int_or_zero(py_dict_get(entry, "spirit_id")));
    if (!colour || py_int_or_zero(entry["command_type"]) != kTrainingCommandType) continue;
    // A boosted training gives two fragments instead of one.
    const i64 count = py_int_or_zero(entry["is_boost"]) != 0 ? 2 : 1;
    offers[py_int_or_zero(entry["command_id"])] = {count, *colour};
  }
  return offers;
}

// Yellow is at its best in a summer camp, and blue at the start of the career.
double season_bonus(i64 colour, i64 turn) {
  constexpr i64 kHalfAYear = 12;
  // Red has no season and gets 0. Yellow keeps 0.2 all year and rises to 0.35 when a camp begins
  // within twelve turns.
  if (colour == kYellowGoddess) return summer_camp_begins_within(turn, kHalfAYear) ? 0.35 : 0.2;
  return colour == kBlueGoddess && turn <= kHalfAYear ? 0.3 : 0;
}

// The expected worth of the wisdom that these fragments lead to. Its colour is that of the first or
// of the fifth fragment, whichever occurs more often.
double fragment_colour_score(const std::vector<i64>& fragments, const Levels& levels, i64 turn) {
  constexpr size_t kFifth = 4;
  const auto value = [&](i64 colour) { return goddess_colour_value(colour, levels, turn); };
  const double mean = (value(kRedGoddess) + value(kBlueGoddess) + value(kYellowGoddess)) / 3;
  // With no fragment yet no colour leads, so the plain mean of the three stands for the outcome.
  if (fragments.empty()) return mean;
  const i64 first = fragments.front();
  // The first fragment is known but the fifth is not, so half the weight stays on the mean: a
  // first colour worth 1.7 with a mean of 1.3 gives 1.5.
  if (fragments.size() <= kFifth) return 0.5 * mean + 0.5 * value(first);

  const i64 fifth = fragments[kFifth];
  // For red, red, blue, blue, blue the first colour occurs twice and the fifth three times, so the
  // lead is -1 and blue counts. On a tie each gets half, which also covers a first and fifth of
  // the same colour.
  const auto lead = std::ranges::count(fragments, first) - std::ranges::count(fragments, fifth);
  if (lead == 0) return 0.5 * value(first) + 0.5 * value(fifth);
  return value(lead > 0 ? first : fifth);
}

// Assumes 1.2 fragments a turn up to turn 76. On turn 70 that makes 6 * 1.2 = 7.2, enough for
// seven empty slots but not for eight. After turn 76 the answer is no, even with nothing left to
// fill.
bool can_still_fill(i64 slots_left, i64 turn) {
  constexpr i64 kLastUsefulTurn = 76;
  constexpr double kFragmentsPerTurn = 1.2;
  return turn <= kLastUsefulTurn &&
         (kLastUsefulTurn - static_cast<double>(turn)) * kFragmentsPerTurn >=
             static_cast<double>(slots_left);
}

std::optional<ScenarioBonus> venus_fragment_income(const std::vector<i64>& held,
                                                   FragmentOffer offer, const Levels& levels,
                                                   i64 turn, const DynValue& preset) {
  const i64 free_slots = kFragmentSlots - std::ssize(held);
  // Only what fits is counted: with seven held, an offer of two brings one. With eight held
  // nothing is collected and there is no bonus.
  const i64 collected = std::min(offer.count, free_slots);
  if (collected < 1 || !can_still_fill(free_slots - collected, turn)) return std::nullopt;

  const double fragments =
      scoring_v2_number(preset, "venus_fragment_weight", 10) * static_cast<double>(collected);
  double colour = 0;
  // A fragment weight of 0 switches off the colour term too, and then there is no bonus at all.
  if (fragments > 0) {
    std::vector<i64> after = held;
    after.insert(after.end(), static_cast<size_t>(collected), offer.colour);
    // Scores the change and not the level, so fragments of a poorer colour can make this term
    // negative and pull down the total.
    colour =
        scoring_v2_number(preset, "venus_colour_weight", 14) *
        (fragment_colour_score(after, levels, turn) - fragment_colour_score(held, levels, turn));
  }
  if (fragments + colour == 0) return std::nullopt;

  // Rounding is for the detail only; the score keeps its full precision. The detail also shows the
  // count as offered, before it is cut to the free slots.
  const auto to_one_decimal = [](double term) { return std::round(term * 10) / 10; };
  return ScenarioBonus{.score = fragments + colour,
                       .detail = {{"venus_fragments", offer.count},
                                  {"venus_colour", goddess_name(offer.colour)},
                                  {"venus_income", to_one_decimal(fragments)},
                                  {"venus_colour_term", to_one_decimal(colour)}}};
}

}  // namespace

std::map<i64, ScenarioBonus> venus_command_eval(const DynValue& data, const DynValue& preset) {
  const DynValue& venus_data = venus_data_of(data);
  std::map<i64, ScenarioBonus> bonuses;
  if (held_wisdom_id(venus_data) != 0) return bonuses;

  const std::vector<i64> held = held_fragments(venus_data);
  const Levels levels = venus_levels(venus_data);
  for (const auto& [command_id, offer] : venus_command_fragments(venus_data)) {
    if (auto bonus = venus_fragment_income(held, offer, levels, chara_info_turn(data), preset)) {
      bonuses.emplace(command_id, std::move(*bonus));
    }
  }
  return bonuses;
}

// Adds up the gain of the next level, a push for a goddess who is behind, and the season. At level
// 1, the first part is 3 / 5 = 0.6; being below the level due adds 0.4 and being below level 3
// adds 0.3, which makes 1.3 before the season.
double goddess_colour_value(i64 colour, const Levels& levels, i64 turn) {
  constexpr double kGainOfNextLevel[] = {5, 3, 3, 2, 2};
  constexpr i64 kSolidLevel = 3;
  const i64 level = std::max<i64>(value_or(levels, colour), 0);
  // From level 5 on there is no further gain, so not even the season counts.
  if (level >= std::ssize(kGainOfNextLevel)) return 0;

  // Every goddess should gain a level a year, and one of them should go beyond that.
  const i64 level_due = is_finale_turn(turn) ? 0 : static_cast<i64>(year_of_turn(turn)) + 1;
  const bool one_is_beyond =
      std::ranges::any_of(levels, [](const auto& goddess) { return goddess.second > kSolidLevel; });
  double value = kGainOfNextLevel[level] / kGainOfNextLevel[0];
  if (level < level_due) value += 0.4;
  // Level 3 still earns this while no goddess has passed it; once one has, the others are pushed
  // only as far as level 3.
  if (level < kSolidLevel || (level == kSolidLevel && !one_is_beyond)) value += 0.3;
  return value + season_bonus(colour, turn);
}

}  // namespace velmor::career
