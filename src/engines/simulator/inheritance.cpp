// Twice in a career, as the turn moves from 30 to 31 and from 54 to 55, the trainee inherits from
// her succession charas: stats from their stat factors, a bonus from their second factors,
// aptitude grades and skill hints. The odds are counts fitted where the rule was observed; the
// step plays them only where the fitted document lists inheritance as modelled.
#include <algorithm>

#include "engines/gm_world/gm_world_model.h"
#include "engines/simulator/skill_hints.h"
#include "engines/simulator/stat_gains.h"
#include "engines/simulator/step_phases.h"

namespace velmor::engines {
namespace {

constexpr u32 kInheritSite = 0x1e;
constexpr std::array<i64, 2> kInheritTurns{30, 54};
// With six rows the stat draws use sub-numbers 0 to 17 and the aptitude draws 18 to 23, below the
// skill draws that start at 64. A higher limit would make the first two ranges overlap.
constexpr std::size_t kMostRows = 6;
constexpr u32 kFirstSkillSub = 0x40;
constexpr u32 kFirstAptitudeSub = 0x12;
constexpr i64 kTopAptitude = 8;
constexpr i64 kTopHintLevel = 5;
constexpr double kFactorScale = 1.0016;
constexpr i64 kParentBonus = 101;
constexpr i64 kGrandparentBonus = 25;

using Stars3 = std::array<double, 3>;
// By stars, the chance that a grandparent's stat factor gives nothing; parents are not subject to
// it.
constexpr Stars3 kSkipChance{0.13442622950819672, 0.025423728813559324, 0.004807692307692308};
// Stat factor gains 1, 4, ... 28 weighed by parent or grandparent and stars.
constexpr std::array<std::array<std::array<double, 10>, 3>, 2> kStatWeights{{
    {{{79, 49, 28, 18, 4, 5, 2, 2, 1, 0},
      {13, 6, 7, 29, 49, 18, 3, 5, 2, 3},
      {0, 0, 0, 2, 7, 9, 10, 20, 0, 0}}},
    {{{104, 64, 47, 24, 12, 5, 5, 1, 2, 0},
      {10, 19, 27, 63, 73, 17, 11, 4, 3, 1},
      {0, 1, 2, 16, 20, 35, 46, 60, 14, 9}}},
}};
// Indexed by parent or grandparent, then by stars, as are the amounts below. A chance of 0 means
// the amount beside it is not paid.
constexpr std::array<Stars3, 2> kSecondChance{
    {{0, 0.125, 0}, {0.03333333333333333, 0.05194805194805195, 0.0625}}};
constexpr std::array<std::array<i64, 3>, 2> kSecondAmount{{{20, 20, 20}, {30, 10, 20}}};
// The first row serves the aptitude factors; skill factors choose a row by their type.
constexpr std::array<Stars3, 4> kFactorChance{
    {{0.01, 0.03, 0.05}, {0.05, 0.1, 0.15}, {0.03, 0.06, 0.09}, {0.01, 0.02, 0.03}}};
using Levels = std::array<double, 5>;
// Levels given that a hint is granted, used under the factor-odds rule. The outcome table further
// down serves the other case and counts the misses as well.
constexpr std::array<std::array<Levels, 3>, 3> kLevelWeights{{
    {{{22, 11, 7, 0, 0}, {23, 60, 26, 0, 0}, {9, 29, 6, 0, 0}}},
    {{{21, 22, 12, 6, 4}, {21, 74, 86, 22, 14}, {7, 18, 25, 28, 5}}},
    {{{7, 0, 0, 0, 0}, {23, 0, 0, 0, 0}, {6, 0, 0, 0, 0}}},
}};
using Outcomes = std::array<double, 6>;  // no hint, levels 1 to 5
constexpr std::array<std::array<std::array<Outcomes, 3>, 2>, 3> kOutcomeWeights{{
    {{{{{241, 13, 7, 3, 0, 0}, {271, 23, 37, 11, 0, 0}, {54, 5, 18, 0, 0, 0}}},
      {{{573, 28, 9, 7, 0, 0}, {768, 24, 56, 26, 0, 0}, {190, 7, 21, 16, 0, 0}}}}},
    {{{{{770, 19, 15, 9, 3, 1}, {1264, 15, 63, 69, 14, 7}, {242, 3, 12, 18, 18, 5}}},
      {{{1794, 24, 20, 14, 7, 5}, {2334, 25, 62, 70, 30, 11}, {488, 6, 10, 17, 25, 3}}}}},
    {{{{{231, 6, 0, 0, 0, 0}, {261, 12, 0, 0, 0, 0}, {39, 5, 0, 0, 0, 0}}},
      {{{429, 5, 0, 0, 0, 0}, {538, 22, 0, 0, 0, 0}, {79, 5, 0, 0, 0, 0}}}}},
}};

// Star counts outside 1 to 3 are treated as the nearest end, so the tables are never indexed out
// of range.
std::size_t star_index(i64 stars) {
  return static_cast<std::size_t>(std::clamp<i64>(stars - 1, 0, 2));
}
std::size_t kind_of(const SuccessionRow& row) { return row.is_parent ? 0 : 1; }
// A bonus recorded on the row takes precedence over the default for a parent or grandparent.
i64 row_bonus(const SuccessionRow& row) {
  if (row.has_bonus) return row.bonus;
  return row.is_parent ? kParentBonus : kGrandparentBonus;
}

// The bonus is a percentage on top of the base: an aptitude factor of 3 stars at the default
// parent bonus gives 0.05 * 1.0016 * 2.01, about 0.10.
double factor_chance(std::size_t group, i64 stars, i64 bonus) {
  const double p = kFactorChance[group][star_index(stars)] * kFactorScale *
                   (static_cast<double>(bonus) / 100.0 + 1.0);
  return std::clamp(p, 0.0, 1.0);
}

SimRng draw_at(const SimState& state, u32 sub) { return step_rng(state, kInheritSite, sub); }

// Gains from all rows are summed first and applied once at the end.
void stat_factors(SimState& state, std::span<const SuccessionRow> rows) {
  std::array<i64, kStatCount> gains{};
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const SuccessionRow& row = rows[r];
    // Each row owns three sub-numbers: the skip, the amount and the second factor. A draw that is
    // not needed therefore leaves the others unchanged.
    const auto sub = static_cast<u32>(3 * r);
    const std::size_t stars = star_index(row.stat_factor_stars);
    if (row.has_stat_factor) {
      bool passes = row.is_parent;
      if (!passes) {
        SimRng skip = draw_at(state, sub);
        passes = !sim_rng_chance(skip, kSkipChance[stars]);
      }
      if (passes && row.stat_factor_stat >= 0 && row.stat_factor_stat < 5) {
        const auto& weights = kStatWeights[kind_of(row)][stars];
        SimRng pick = draw_at(state, sub + 1);
        // The picked index becomes a gain in steps of three: index 0 gives 1, index 4 gives 13 and
        // index 9 gives 28.
        gains[static_cast<std::size_t>(row.stat_factor_stat)] +=
            1 + 3 * static_cast<i64>(sim_rng_weighted_pick(pick, weights));
      }
    }
    if (row.has_second_factor) {
      const std::size_t second = star_index(row.second_factor_stars);
      SimRng rng = draw_at(state, sub + 2);
      // A single draw decides for all stats of the second factor, and each valid one gets the same
      // amount.
      if (sim_rng_chance(rng, kSecondChance[kind_of(row)][second])) {
        for (const i64 stat : row.second_factor_stats) {
          if (stat >= 0 && stat < 5) {
            gains[static_cast<std::size_t>(stat)] += kSecondAmount[kind_of(row)][second];
          }
        }
      }
    }
  }
  apply_stat_gains(state.snapshot, gains);
}

i64* aptitude(SimSnapshot& s, i64 index) {
  const std::array<i64*, 10> fields{&s.proper_distance_short,      &s.proper_distance_mile,
                                    &s.proper_distance_middle,     &s.proper_distance_long,
                                    &s.proper_ground_turf,         &s.proper_ground_dirt,
                                    &s.proper_running_style_nige,  &s.proper_running_style_senko,
                                    &s.proper_running_style_sashi, &s.proper_running_style_oikomi};
  return index >= 0 && index < 10 ? fields[static_cast<std::size_t>(index)] : nullptr;
}

// Successes are collected before any grade changes. Two rows with the same aptitude can raise it
// twice, one grade each, and a grade already at 8 stays there.
void aptitude_factors(SimState& state, std::span<const SuccessionRow> rows) {
  std::vector<i64> raised;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const SuccessionRow& row = rows[r];
    if (!row.has_aptitude_factor) continue;
    SimRng rng = draw_at(state, kFirstAptitudeSub + static_cast<u32>(r));
    if (sim_rng_chance(rng, factor_chance(0, row.aptitude_factor_stars, row_bonus(row)))) {
      raised.push_back(row.aptitude_factor);
    }
  }
  for (const i64 index : raised) {
    if (i64* grade = aptitude(state.snapshot, index); grade && *grade < kTopAptitude) ++*grade;
  }
}

// Walks the weights with a share from 0 to 1. For weights 22, 11 and 7, a share of 0.6 gives 24 of
// 40; taking off 22 leaves 2, which falls within 11, so the level is 2.
i64 level_by_factor(std::size_t group, std::size_t stars, double share) {
  const Levels& weights = kLevelWeights[group][stars];
  double total = 0;
  for (const double w : weights) total += w;
  double t = std::clamp(share, 0.0, 1.0) * total;
  for (std::size_t level = 0; level < weights.size(); ++level) {
    if (weights[level] > t) return static_cast<i64>(level) + 1;
    t -= weights[level];
  }
  // A share of 1 uses up the whole total without a match, so the highest level with a positive
  // weight is taken.
  for (std::size_t level = weights.size(); level-- > 0;) {
    if (weights[level] > 0) return static_cast<i64>(level) + 1;
  }
  return 1;
}

std::optional<i64> skill_factor_level(const SimState& state, const SuccessionRow& row,
                                      const SkillFactor& factor, u32 sub, bool factor_rule) {
  // The level tables and the chance table are offset by one: factor type 3 reads level group 0 but
  // chance row 1, since row 0 covers types of 2 or less.
  const std::size_t group = static_cast<std::size_t>(std::clamp<i64>(factor.factor_type - 3, 0, 2));
  const std::size_t stars = star_index(factor.stars);
  SimRng rng = draw_at(state, sub);
  if (factor_rule) {
    const double u = sim_rng_uniform(rng);
    const auto chance_group =
        static_cast<std::size_t>(std::clamp<i64>(factor.factor_type - 2, 0, 3));
    const double p = factor_chance(chance_group, factor.stars, row_bonus(row));
    if (!(p > u)) return std::nullopt;
    // One random number serves twice. Given that u fell below p, u / p is spread evenly from 0 to
    // 1 and can choose the level without another draw.
    return level_by_factor(group, stars, u / p);
  }
  Outcomes weights = kOutcomeWeights[group][kind_of(row)][stars];
  double total = 0;
  for (double& w : weights) total += std::max(w, 0.0);
  if (!(total > 0)) return std::nullopt;
  const std::size_t picked = sim_rng_weighted_pick(rng, weights);
  // Index 0 is the no-hint outcome, and the remaining indexes are the hint levels themselves.
  if (picked == 0) return std::nullopt;
  return static_cast<i64>(picked);
}

void skill_factors(const SimWorld& world, SimState& state, std::span<const SuccessionRow> rows) {
  const GmWorldModel* gm = world.model.get();
  if (gm == nullptr || !gm->skill_book) return;
  const SkillBook& book = *gm->skill_book;
  const bool factor_rule = world.plays(rule_bit::factor_odds);
  // All levels are drawn before any hint is added, so the draws do not mix with changes to the
  // skill state.
  std::vector<std::pair<i64, i64>> hints;
  u32 sub = kFirstSkillSub;
  for (const SuccessionRow& row : rows) {
    for (const SkillFactor& factor : row.skill_factors) {
      if (auto level = skill_factor_level(state, row, factor, sub, factor_rule)) {
        hints.emplace_back(factor.skill_id, *level);
      }
      // Advances for misses too, so a factor's sub-number depends only on its position among the
      // rows.
      ++sub;
    }
  }
  for (const auto& [skill_id, level] : hints) {
    const i32 index = book.index_of(skill_id);
    // Skills the book does not know and skills already learned are passed over, though their draws
    // have been made.
    if (index < 0) continue;
    const auto at = static_cast<std::size_t>(index);
    if (at < state.skill_state.learned.size() && state.skill_state.learned[at] != 0) continue;
    const SkillBookSkill& skill = book.skills[at];
    // The hint is filed under the skill's group and rarity, not its id, with the level held to 5.
    hint_add(state.skill_state, book, skill.group_id, skill.rarity,
             std::min<i64>(level, kTopHintLevel));
  }
}

}  // namespace

// Does nothing unless the inheritance rule is played, the turn began at 30 or 54 and succession
// rows are present. Stat and skill factors then run in either mode, aptitude factors only under
// the factor-odds rule.
void step_inheritance(StepContext& step) {
  if (!step.world.plays(rule_bit::inheritance) ||
      std::ranges::find(kInheritTurns, step.start.turn) == kInheritTurns.end() ||
      !step.state.succession_rows) {
    return;
  }
  const std::vector<SuccessionRow>& all = step.state.succession_rows->rows;
  // Rows past the sixth are ignored, which keeps the sub-numbers of the different draws apart.
  const std::span<const SuccessionRow> rows(all.data(), std::min(all.size(), kMostRows));
  stat_factors(step.state, rows);
  if (step.world.plays(rule_bit::factor_odds)) aptitude_factors(step.state, rows);
  skill_factors(step.world, step.state, rows);
}

}  // namespace velmor::engines
