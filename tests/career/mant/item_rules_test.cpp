/*
 * Pins down the rules for items as tables of situations: what an item is worth in the shop, how
 * many coins are held back for it, what is used on a training turn or before a race, and what gear
 * a race gets. The functions take a MantConfig and a MantTurnSnapshot and answer from these and
 * the settings, so no account or running loop is needed. Fields that a row leaves out keep their
 * defaults, which lets a row name just what its rule depends on.
 */
#include "career/mant/coin_reserve.h"
#include "career/mant/item_choice.h"
#include "career/mant/race_gear.h"
#include "career/mant/shop_tiers.h"
#include "data/routes/route_tables.h"
#include "support/support.h"

namespace velmor::career {
namespace {

using namespace item;
using Held = std::vector<std::pair<i64, i64>>;

constexpr i64 kSpeedNotepad = 1001;
constexpr i64 kSpeedScroll = 1201;
constexpr i64 kEnergyDrink = 2201;
constexpr i64 kFluffyPillow = 4101;
constexpr i64 kSpeedWeights = 9001;

ItemList list_of(const Held& held) {
  ItemList list;
  for (const auto& [id, count] : held) list.add(id, count);
  return list;
}

// Keeps the order of the list, so comparing two results also compares the order in which the items
// were chosen.
Held entries_of(const ItemList& list) {
  Held entries;
  for (const auto& [item, count] : list) entries.emplace_back(item->item_id, count);
  return entries;
}

// 3.7 is cut to 3, while "5" is text and leaves the default of 2. The given `item_tiers` names one
// item and replaces the default table, so an item missing from it is never bought.
TEST(MantConfig, TakesOnlyNumbersAndReplacesTablesWhole) {
  DynValue settings = R"({"mant_config": {
    "tier_count": 3.7, "bbq_unmaxxed_cards": "5", "energy_recovery_threshold": 60,
    "item_tiers": {"scholars_hat": 2},
    "tier_thresholds": {"2": null, "3": 31, "4": -5, "5": "x", "8": 99999999999}}})"_json;
  const MantConfig config = mant_config_parse(settings);
  EXPECT_EQ(config.tier_count, 3);
  EXPECT_EQ(config.bbq_unmaxxed_cards, 2);
  EXPECT_EQ(config.energy_recovery_threshold, 60);
  EXPECT_EQ(item_tier_of(config, *mant_item_lookup(kScholarsHat)), 2);
  EXPECT_EQ(item_tier_of(config, *mant_item_lookup(kVita65)), kNeverTier);

  std::vector<i64> thresholds;
  for (i64 tier = 1; tier <= 8; ++tier) thresholds.push_back(tier_threshold_of(config, tier));
  // A null or negative threshold counts as 0, text and missing tiers fall back to built-in values
  // such as 120 for tier 5, and the last number shows that the range goes beyond 32 bits.
  EXPECT_THAT(thresholds, testing::ElementsAre(0, 0, 31, 0, 120, 150, 180, 99'999'999'999));

  // The engine's name is read without regard to case or outer spaces. Under it tier 8 answers 200
  // in place of the stored number, and `eclipse_items` can switch the item rules off again while
  // the engine stays set.
  settings.set("training_engine", " ECLIPSE ");
  EXPECT_EQ(tier_threshold_of(mant_config_parse(settings), 8), 200);
  settings.slot("mant_config").set("eclipse_items", false);
  EXPECT_FALSE(mant_config_parse(settings).eclipse);
}

TEST(MantShop, TheReserveShrinksWithRichesAndTowardsTheEnd) {
  const struct {
    // `reserve` is the number of coins that must be left after buying. On turn 30 a tier 3 drink
    // leaves 50 of 300 coins but 33 of 450. Tier 1 may take the last coin, and on turn 73 so may
    // tier 8.
    i64 turn, coins, item_id, tier, reserve;
  } kCases[] = {{30, 450, kVita20, 3, 33},       {30, 300, kVita20, 3, 50},
                {30, 200, kVita20, 6, 150},      {30, 200, kVita20, 1, 0},
                {50, 420, kSpeedScroll, 2, 100}, {50, 520, kSpeedScroll, 2, 20},
                {30, 520, kSpeedScroll, 2, 50},  {65, 200, kSpeedScroll, 2, 0},
                {68, 200, kVita20, 3, 50},       {73, 200, kVita20, 8, 0}};
  for (const auto& [turn, coins, item_id, tier, reserve] : kCases) {
    EXPECT_EQ(
        coin_reserve_for({}, {.turn = turn, .coins = coins}, *mant_item_lookup(item_id), tier),
        reserve)
        << "turn " << turn << ", coins " << coins;
  }
}

TEST(MantShop, NeedMovesAnItemUpAndPlentyDown) {
  // A lower number is more wanted. The pillow rises from 5 to 1 once the condition it cures is
  // there, and two charms in the bag are enough to rule out a third from turn 49 on.
  const auto tier = [](i64 item_id, const MantTurnSnapshot& snapshot) {
    return effective_item_tier({}, snapshot, *mant_item_lookup(item_id));
  };
  EXPECT_EQ(tier(kFluffyPillow, {}), 5);
  EXPECT_EQ(tier(kFluffyPillow, {.conditions = {1}}), 1);
  EXPECT_EQ(tier(kRichHandCream, {}), 1);
  EXPECT_EQ(tier(kPlainCupcake, {.motivation = 5}), 3);
  EXPECT_EQ(tier(kGoodLuckCharm, {.turn = 48, .held_items = list_of({{kGoodLuckCharm, 2}})}), 3);
  EXPECT_EQ(tier(kGoodLuckCharm, {.turn = 49, .held_items = list_of({{kGoodLuckCharm, 2}})}),
            kNeverTier);
}

TEST(MantShop, BookedRacesAndTheClimaxAreNoTrainingTurns) {
  data::RaceMap races;
  // The second half of June is the 12th half-month of a year of 24 turns, so the race falls on
  // turns 12, 36 and 60. Seen from turn 40, the next one is 60.
  races.program.set(7, R"({"month": 6, "half": 2})"_json);
  const DynValue settings = R"({"extra_race_list": [7]})"_json;
  EXPECT_EQ(remaining_training_turns({.turn = 72}, settings, nullptr), 4);
  EXPECT_EQ(remaining_training_turns({.turn = 78}, settings, nullptr), 0);
  EXPECT_EQ(next_running_turn(races, 7, 40), 60);
  // From turn 59 there are 13 turns up to 72 and the 4 counted above after it, 17 in all. The race
  // booked for turn 60 takes one away.
  EXPECT_EQ(remaining_training_turns({.turn = 59}, settings, &races), 16);
}

// The defaults describe a turn that calls for nothing: full energy and the best mood. A row
// changes what its rule looks at, and `used` is the expected choice in its order.
struct UseCase {
  const char* what;
  bool eclipse = false;
  bool pre_race = false;
  i64 turn = 30;
  i64 vital = 100;
  i64 motivation = 5;
  i64 gain = 30;
  i64 turns_left = 40;
  std::vector<i64> conditions = {};
  std::vector<i64> effects = {};
  Held held;
  Held used;
};

TEST(MantItems, EachRuleUsesWhatTheTurnCallsFor) {
  // Several rows come in pairs around a limit. A running megaphone stays at a gain of 75 and is
  // replaced at 76, and the whistle keeps the notepads back unless eclipse is on. Two rows hold
  // the same megaphone and weights but expect them in opposite orders, so the order in `used`
  // matters.
  const UseCase kCases[] = {
      {.what = "no energy above the threshold", .vital = 52, .held = {{kVita20, 5}}, .used = {}},
      {.what = "no juice that would overshoot",
       .vital = 30,
       .held = {{kRoyalKaleJuice, 1}, {kVita20, 5}},
       .used = {{kVita20, 4}}},
      {.what = "two drinks are kept for the camp",
       .eclipse = true,
       .turn = 35,
       .vital = 10,
       .held = {{kVita40, 2}, {kVita20, 1}},
       .used = {{kVita40, 1}}},
      {.what = "the camp drinks sooner",
       .eclipse = true,
       .turn = 38,
       .vital = 65,
       .held = {{kVita40, 1}},
       .used = {{kVita40, 1}}},
      {.what = "a cupcake makes up for the juice",
       .eclipse = true,
       .vital = 5,
       .held = {{kRoyalKaleJuice, 1}, {kBerrySweetCupcake, 1}, {kPlainCupcake, 2}},
       .used = {{kRoyalKaleJuice, 1}, {kPlainCupcake, 1}}},
      {.what = "the smallest drink before a race",
       .eclipse = true,
       .pre_race = true,
       .vital = 4,
       .held = {{kVita65, 1}, {kVita40, 1}, {kEnergyDrink, 1}},
       .used = {{kVita40, 1}}},
      {.what = "cupcakes up to the best mood",
       .motivation = 3,
       .held = {{kPlainCupcake, 4}},
       .used = {{kPlainCupcake, 2}}},
      {.what = "the miracle cure for the rest",
       .conditions = {1, 1, 2},
       .held = {{kMiracleCure, 1}, {kFluffyPillow, 1}},
       .used = {{kFluffyPillow, 1}, {kMiracleCure, 1}}},
      {.what = "the whistle goes alone",
       .gain = 24,
       .held = {{kSpeedNotepad, 3}, {kResetWhistle, 1}},
       .used = {{kResetWhistle, 1}}},
      {.what = "but not under eclipse",
       .eclipse = true,
       .turn = 38,
       .gain = 24,
       .held = {{kSpeedNotepad, 3}, {kResetWhistle, 1}},
       .used = {{kSpeedNotepad, 3}, {kResetWhistle, 1}}},
      {.what = "a running megaphone stays",
       .gain = 75,
       .effects = {kCoachingMegaphone},
       .held = {{kEmpoweringMegaphone, 1}},
       .used = {}},
      {.what = "unless the training is great",
       .gain = 76,
       .effects = {kCoachingMegaphone},
       .held = {{kEmpoweringMegaphone, 1}, {kSpeedWeights, 1}},
       .used = {{kEmpoweringMegaphone, 1}, {kSpeedWeights, 1}}},
      {.what = "megaphones are not left over",
       .gain = 5,
       .turns_left = 3,
       .held = {{kCoachingMegaphone, 1}},
       .used = {{kCoachingMegaphone, 1}}},
      {.what = "weights go with a megaphone",
       .eclipse = true,
       .turns_left = 2,
       .held = {{kEmpoweringMegaphone, 1}, {kSpeedWeights, 1}},
       .used = {{kSpeedWeights, 1}, {kEmpoweringMegaphone, 1}}},
  };
  for (const UseCase& row : kCases) {
    MantConfig config;
    config.eclipse = row.eclipse;
    const MantTurnSnapshot snapshot{.turn = row.turn,
                                    .vital = row.vital,
                                    .motivation = row.motivation,
                                    .conditions = row.conditions,
                                    .held_items = list_of(row.held),
                                    .item_effects = row.effects};
    // Before a race no training has been chosen, so the command stays null and no gain can be read
    // from it.
    DynValue command;
    if (!row.pre_race)
      command = DynObject{{"command_type", 1}, {"command_id", 101}, {"speed", row.gain}};
    EXPECT_EQ(
        entries_of(choose_items({config, snapshot, {}, command, row.pre_race, row.turns_left})),
        row.used)
        << row.what;
  }
}

TEST(MantItems, GearIsKeptForMarkedRacesAndTheClimax) {
  constexpr i64 kMarked = 7;
  constexpr i64 kPlain = 8;
  const DynValue settings = R"({"extra_race_options": {"7": {"stats": true}}})"_json;
  // The same bag for each row, so the differences come from the turn, the race and the engine
  // alone.
  const Held kBag = {{kArtisanCleatHammer, 1}, {kMasterCleatHammer, 1}, {kGlowSticks, 1}};
  // On turn 40 a marked race gets one hammer, the lesser one under eclipse, and a plain race none.
  // On turn 70 even a marked race goes without, because the climax is near. There plain races get
  // the master hammer, and turn 78 adds the glow sticks.
  const struct {
    bool eclipse;
    i64 turn, program_id;
    Held gear;
  } kCases[] = {{false, 40, kMarked, {{kMasterCleatHammer, 1}}},
                {true, 40, kMarked, {{kArtisanCleatHammer, 1}}},
                {false, 40, kPlain, {}},
                {false, 70, kMarked, {}},
                {false, 76, kPlain, {{kMasterCleatHammer, 1}}},
                {false, 78, kPlain, {{kMasterCleatHammer, 1}, {kGlowSticks, 1}}}};
  for (const auto& [eclipse, turn, program_id, gear] : kCases) {
    MantConfig config;
    config.eclipse = eclipse;
    const MantTurnSnapshot snapshot{.turn = turn, .held_items = list_of(kBag)};
    EXPECT_EQ(entries_of(race_gear_choose(settings, config, {}, snapshot, program_id)), gear)
        << turn;
  }
}

}  // namespace
}  // namespace velmor::career
