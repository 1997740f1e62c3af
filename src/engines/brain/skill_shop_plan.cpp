/*
 * Works out which skills to buy by turning each shop option into a cost and a net gain, then
 * filling a best-gain table over skill points row by row. Walking that table backwards recovers
 * the chosen options and marks their skills and unowned prerequisites. The row levels, the
 * availability and the discount must all be set before any option is priced, because pricing reads
 * them from the shared Shop.
 */
#include "engines/brain/skill_shop_plan.h"

#include <algorithm>

#include "engines/brain/rank_score.h"

namespace velmor::engines {
namespace {

// The condition under which every skill sells at the discounted price.
constexpr i64 kDiscountCondition = 7;
// The rarity code of the rare tier, bought through a row's second slot.
constexpr i64 kRareTier = 2;

// The cost includes prerequisites still to be bought, and the gain leaves out the points of an
// owned one. The two buy flags record which prerequisites the cost covers, so the plan can mark
// them as well.
struct Option {
  i64 cost = 0;
  i64 gain = 0;
  bool offered = false;
  bool buy_first = false;
  bool buy_second = false;
};

// Holds references to the state and the table, so it must not outlive either.
struct Shop {
  const EngineState& state;
  const SkillOptionTable& table;
  i64 rows = 0, cols = 0, discount = 0;
  std::vector<std::array<i64, 2>> levels;
  std::vector<std::array<bool, 2>> available;
};

bool owned(const EngineState& s, i64 skill) { return bounded(s.skill_levels, skill) > 0; }

i64 price_of(const Shop& shop, i64 skill, i64 level) {
  // Each skill has 12 prices, a normal and a discounted one for each of six hint levels: skill 3
  // at level 2 with the discount reads 36 + 4 + 1 = 41.
  return bounded(shop.table.price, skill * 12 + level * 2 + shop.discount);
}

// The hint level comes from the slot of the prerequisite's own rarity, which can differ from the
// slot of the option that needs it.
i64 prerequisite_price(const Shop& shop, i64 row, i64 skill) {
  const size_t slot = bounded(shop.table.krar, skill) == kRareTier ? 1 : 0;
  const i64 level = std::clamp<i64>(shop.levels[static_cast<size_t>(row)][slot], 0, 5);
  return price_of(shop, skill, level);
}

Option option_of(const Shop& shop, const Ints& points, i64 row, i64 k) {
  const SkillOptionTable& t = shop.table;
  const EngineState& s = shop.state;
  Option o;
  const i64 skill = t.opt[static_cast<size_t>(k)];
  const size_t slot = t.rar[static_cast<size_t>(k)] == kRareTier ? 1 : 0;
  const i64 level = std::clamp<i64>(shop.levels[static_cast<size_t>(row)][slot], 0, 5);
  o.cost = price_of(shop, skill, level);
  o.gain = bounded(points, skill);
  const i64 first = t.chain[static_cast<size_t>(2 * k)];
  const i64 second = t.chain[static_cast<size_t>(2 * k + 1)];
  bool first_owned = false;
  if (first >= 0) {
    if (owned(s, first)) {
      // Only the improvement counts: an option worth 500 over an owned skill worth 200 gains 300.
      o.gain -= bounded(points, first);
      first_owned = true;
    } else {
      o.buy_first = true;
      o.cost += prerequisite_price(shop, row, first);
    }
  }
  // Once the first prerequisite is owned the second is ignored, so it adds no cost and no second
  // deduction.
  if (second >= 0 && !first_owned) {
    if (owned(s, second)) {
      o.gain -= bounded(points, second);
    } else {
      o.buy_second = true;
      o.cost += prerequisite_price(shop, row, second);
    }
  }
  const auto& open = shop.available[static_cast<size_t>(row)];
  // A rare option needs the second slot open, while any other option is reachable through either
  // slot.
  const bool slot_open = slot == 1 ? open[1] : open[0] || open[1];
  o.offered = skill >= 0 && slot_open && !owned(s, skill) && o.gain > 0 && o.cost > 0;
  return o;
}

}  // namespace

SkillShopPlan skill_shop_plan(const EngineState& s, const SkillOptionTable& t,
                              const SkillTable& rating) {
  Shop shop{s, t, static_cast<i64>(t.opt_rows), static_cast<i64>(t.opt_cols), 0, {}, {}};
  const i64 R = shop.rows;
  const i64 C = shop.cols;
  SkillShopPlan plan;
  plan.buy.assign(rating.plain.size(), 0);
  if (size_of(t.opt) < R * C || size_of(t.rar) < R * C || size_of(t.chain) < 2 * R * C) {
    return plan;  // the table build never makes such a shop
  }

  // The trainee's available skill set, by bisection over the sorted keys.
  std::optional<i64> set_position;
  if (!t.cards.empty()) {
    const auto found = std::lower_bound(t.cards.begin(), t.cards.end(), s.card_id);
    // An id above every key would leave the search at the end, so the position is pulled back to
    // the last key and the equality test then rejects it.
    const i64 p = std::min<i64>(found - t.cards.begin(), size_of(t.cards) - 1);
    if (t.cards[static_cast<size_t>(p)] == s.card_id) set_position = p;
  }
  for (i64 r = 0; r < R; ++r) {
    std::array<i64, 2> level{};
    std::array<bool, 2> open{};
    for (size_t slot = 0; slot < 2; ++slot) {
      const i64 hint_index = bounded(t.hint, 2 * r + static_cast<i64>(slot));
      level[slot] = bounded(s.skill_hints, hint_index);
      // A hint opens a slot by itself; without one, the trainee needs a known skill set and enough
      // talent level.
      open[slot] =
          level[slot] > 0 ||
          (set_position && s.talent_level >= bounded(t.avail, *set_position * R * 2 + 2 * r +
                                                                  static_cast<i64>(slot)));
    }
    shop.levels.push_back(level);
    shop.available.push_back(open);
  }
  shop.discount = std::find(s.chara_effect_ids.begin(), s.chara_effect_ids.end(),
                            kDiscountCondition) != s.chara_effect_ids.end()
                      ? 1
                      : 0;
  // Rarity matters to unique skills only, which therefore take the lower figure here.
  const Ints points = skill_rank_points(rating, s.style_aptitudes, s.distance_aptitudes, 0);

  std::vector<Option> options(static_cast<size_t>(R * C));
  std::vector<i64> offer_rows;
  for (i64 r = 0; r < R; ++r) {
    bool any = false;
    for (i64 c = 0; c < C; ++c) {
      Option& o = options[static_cast<size_t>(r * C + c)];
      o = option_of(shop, points, r, r * C + c);
      any = any || o.offered;
    }
    if (any) offer_rows.push_back(r);
  }
  const bool exact_rows = offer_rows.size() <= t.gmax;
  // Rows beyond the limit are dropped in table order, not by worth, so the plan is no longer
  // exact.
  if (!exact_rows) offer_rows.resize(t.gmax);

  i64 total = 0;
  for (const i64 r : offer_rows) {
    i64 largest = 0;
    for (i64 c = 0; c < C; ++c) {
      const Option& o = options[static_cast<size_t>(r * C + c)];
      if (o.offered) largest = std::max(largest, o.cost);
    }
    total += largest;
  }
  // One option per row can never cost more than the rows' dearest offers together, so points
  // beyond that sum can't be spent: 5000 points against a sum of 900 need a table of only 901
  // entries.
  const i64 budget = std::min(std::max<i64>(s.skill_point, 0), total);
  const i64 B = std::min<i64>(budget, static_cast<i64>(t.cap));
  plan.exact = exact_rows && budget <= static_cast<i64>(t.cap);

  // Entry p is the best gain for at most p points; starting at 0 everywhere allows points to be
  // left over.
  std::vector<i64> best(static_cast<size_t>(B + 1), 0);
  std::vector<std::vector<signed char>> choices;
  for (const i64 r : offer_rows) {
    std::vector<i64> next = best;
    // -1 means that the row is skipped. Columns are stored as signed char, so their indices must
    // stay within 127.
    std::vector<signed char> choice(static_cast<size_t>(B + 1), -1);
    for (i64 c = 0; c < C; ++c) {
      const Option& o = options[static_cast<size_t>(r * C + c)];
      if (!o.offered || o.cost > B) continue;
      for (i64 pos = o.cost; pos <= B; ++pos) {
        // Reading from best, which excludes this row, and not from next, keeps two options of one
        // row from being combined.
        const i64 candidate = best[static_cast<size_t>(pos - o.cost)] + o.gain;
        if (candidate > next[static_cast<size_t>(pos)]) {
          next[static_cast<size_t>(pos)] = candidate;
          choice[static_cast<size_t>(pos)] = static_cast<signed char>(c);
        }
      }
    }
    best = std::move(next);
    choices.push_back(std::move(choice));
  }
  plan.gain = best[static_cast<size_t>(B)];

  auto mark = [&](i64 skill) {
    if (skill >= 0 && skill < size_of(plan.buy)) plan.buy[static_cast<size_t>(skill)] = 1;
  };
  i64 pos = B;
  // Rows are undone last to first, because each choice is indexed by the points left after the
  // later rows are paid.
  for (size_t i = offer_rows.size(); i-- > 0;) {
    const signed char c = choices[i][static_cast<size_t>(pos)];
    if (c < 0) continue;
    const i64 k = offer_rows[i] * C + c;
    const Option& o = options[static_cast<size_t>(k)];
    pos -= o.cost;
    mark(t.opt[static_cast<size_t>(k)]);
    if (o.buy_first) mark(t.chain[static_cast<size_t>(2 * k)]);
    if (o.buy_second) mark(t.chain[static_cast<size_t>(2 * k + 1)]);
  }
  return plan;
}

}  // namespace velmor::engines
