// The support-card tables of a deck: one copy per deck key while anything holds it, the deck's
// effect values at its cards' levels, the active unique effects added where their type says, and
// the flags that say which effects are active.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "engines/simulator/card_presence.h"
#include "engines/simulator/support_tables.h"

namespace velmor::engines {
namespace {

constexpr std::size_t kRows = 4;

std::size_t float_list(int type) {
  return static_cast<std::size_t>(
      std::find(std::begin(kUniqueFloatEffects), std::end(kUniqueFloatEffects), type) -
      std::begin(kUniqueFloatEffects));
}

// Cards 1 to 3 on rows 1 to 3; row r's conditional unique effect needs bond 50 and is of the
// type and value given.
SimCardTable tables(std::array<std::pair<i64, i64>, kRows> effects) {
  SimCardTable t;
  TrainingTable& training = t.training;
  training.card_index = {0, 1, 2, 3};
  training.u.assign(std::size(kUniqueFloatEffects), Reals(kRows, 0.0));
  training.statb.assign(kRows * kStatCount, 0.0);
  training.p.assign(1, Ints{});
  for (const auto& [type, value] : effects) {
    for (const i64 cell : {i64{50}, i64{0}, i64{0}, type, value}) training.p[0].push_back(cell);
  }
  // Rarity 1 reaches levels 1, 2 and 3 at 0, 100 and 300 experience.
  training.rarity = {1, 1, 1, 1};
  training.level_exp = {0, 0, 0, 0, 100, 300};
  training.level_cols = 3;
  training.uq_lv = {0, 2, 2, 3};
  return t;
}

TEST(SupportTables, ADeckKeyAskedForAgainSharesOneCopyAndAnotherKeyBuildsItsOwn) {
  SupportTableSource source(tables({}));
  const std::vector<i64> ids{1, 2};
  const auto first =
      support_tables_for_deck(source, ids, std::vector<i64>{0, 0}, std::vector<u8>{});
  EXPECT_EQ(first, support_tables_for_deck(source, ids, std::vector<i64>{0, 0}, std::vector<u8>{}));
  const auto other =
      support_tables_for_deck(source, ids, std::vector<i64>{0, 5}, std::vector<u8>{});
  EXPECT_NE(first, other);
  EXPECT_EQ(first->training.statb, other->training.statb);
  EXPECT_EQ(first->training.u, source.base().training.u);
}

TEST(SupportTables, AnActiveUniqueEffectIsAddedWhereItsTypeSays) {
  SupportTableSource source(tables({{{0, 0}, {41, 10}, {5, 7}, {27, 3}}}));
  const std::vector<i64> ids{1, 2, 3};
  const auto added =
      support_tables_for_deck(source, ids, std::vector<i64>{0, 0, 0}, std::vector<u8>{1, 1, 1});
  const Reals& statb = added->training.statb;
  for (std::size_t stat = 0; stat < kStatCount; ++stat) {
    EXPECT_EQ(statb[1 * kStatCount + stat], 10.0) << stat;
    EXPECT_EQ(statb[2 * kStatCount + stat], stat == 2 ? 7.0 : 0.0) << stat;
  }
  EXPECT_EQ(added->training.u[float_list(27)][3], 3.0);
  // A flag list shorter than the deck leaves the slots past it alone.
  const auto partly =
      support_tables_for_deck(source, ids, std::vector<i64>{0, 0, 0}, std::vector<u8>{1});
  EXPECT_EQ(partly->training.statb[1 * kStatCount], 10.0);
  EXPECT_EQ(partly->training.statb[2 * kStatCount + 2], 0.0);
}

TEST(SupportTables, PastSevenCopiesThoseNoStateHoldsAreLetGo) {
  SupportTableSource source(tables({}));
  const std::vector<i64> ids{1};
  const auto build = [&](i64 exp) {
    return support_tables_for_deck(source, ids, std::vector<i64>{exp}, std::vector<u8>{});
  };
  const auto held = build(0);
  const SimCardTable* let_go = build(1).get();
  for (i64 exp = 2; exp < 8; ++exp) build(exp);
  build(8);  // the ninth key finds eight entries
  EXPECT_EQ(build(0), held);
  const auto rebuilt = build(1);
  EXPECT_TRUE(rebuilt.get() != let_go || rebuilt.use_count() == 2);
  EXPECT_EQ(rebuilt->training.statb, held->training.statb);
}

TEST(SupportTables, AUniqueEffectIsActiveOnceTheCardsLevelAndBondReachIt) {
  const SimCardTable t = tables({{{0, 0}, {41, 10}, {41, 10}, {0, 0}}});
  const std::vector<i64> ids{1, 2, 3, 0};
  const std::vector<i64> targets{1, 2, 3};
  struct Row {
    std::vector<i64> exp;
    std::vector<i64> bonds;
    std::vector<u8> flags;
  };
  const std::vector<Row> rows{
      {{100, 100, 300, 0}, {50, 50, 80}, {1, 1, 0, 0}},  // card 3's effect has type 0
      {{99, 100, 300, 0}, {50, 49, 80}, {0, 0, 0, 0}},   // level 1 below 2; bond 49 below 50
      {{300, 300, 300, 0}, {}, {0, 0, 0, 0}},            // no bonds listed
  };
  for (const Row& row : rows) {
    EXPECT_EQ(bond_effect_flags(t, ids, row.exp, targets, row.bonds), row.flags);
  }
}

// Effect levels 1 and 5 of an effect table row; the columns of levels 10 to 50 are empty.
SqlRow effect_levels(i64 at_1, i64 at_5) {
  SqlRow row{SqlCell{at_1}, SqlCell{at_5}};
  row.resize(11);
  return row;
}

TEST(SupportTables, TheDecksCardsCarryTheirEffectValuesAtTheLevelTheirExpGives) {
  SimCardTable base = tables({});
  base.row_of_card = base.training.card_index;
  base.card_types = {0, 0, 1, 2};
  for (Reals* column : {&base.training.train, &base.training.spec, &base.training.fb,
                        &base.training.mood, &base.training.fail_cut, &base.training.energy_cut,
                        &base.training.spb, &base.training.wit_rec}) {
    column->assign(kRows, 0.0);
  }
  // Card 1's training effect (type 8) and specialty rate (type 19); card 2 has no rows.
  std::vector<SqlRow> card_1(13);
  card_1[7] = effect_levels(5, 10);
  card_1[8] = effect_levels(20, 40);
  SupportTableSource source(base, {{1, card_1}});

  struct Row {
    i64 exp;
    double training;  // between the levels: 5 + (level - 1) x 5/4, rounded down
    double specialty;
  };
  for (const Row& row : {Row{0, 5, 20}, Row{100, 6, 25}, Row{300, 7, 30}}) {
    SimState state;
    state.snapshot.turn = 20;
    state.snapshot.support_card_ids = {1, 2, 0, 0, 0, 0};
    state.snapshot.support_card_exp = {row.exp, 300, 0, 0, 0, 0};
    state.support_tables =
        source.tables_for(state.snapshot.support_card_ids, state.snapshot.support_card_exp, {});
    const TrainingTable& training = state.support_tables->training;
    EXPECT_EQ(training.train[1], row.training) << row.exp;
    EXPECT_EQ(training.spec[1], row.specialty) << row.exp;
    EXPECT_EQ(training.train[2], 0) << row.exp;
    // The specialty rate draws the card to its own training.
    const auto weights = card_placement_weights(state, 0);
    ASSERT_TRUE(weights);
    EXPECT_EQ((*weights)[0], 100 + row.specialty) << row.exp;
  }
  EXPECT_EQ(source.base().training.train[1], 0);
}

}  // namespace
}  // namespace velmor::engines
