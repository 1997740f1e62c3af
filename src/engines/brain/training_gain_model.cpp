/*
 * Forecasts the five trainings of a turn from a trainee view and the packed tables. Each of the
 * six deck positions is first resolved into a CardSlot, then the effects that depend on the whole
 * deck are filled in, and only then does each command gather the cards standing on it and combine
 * their factors. That order is needed: card_effects reads the row, bond and unique flag that
 * card_slot sets, and takes the type count and bond sum of all six. Failure is computed last per
 * command, from the same present cards. Nothing is kept between calls.
 */
#include "engines/brain/training_gain_model.h"

#include <algorithm>
#include <cmath>

#include "engines/brain/numbers.h"

namespace velmor::engines {
namespace {

// Motivation 1..5 changes training by these percentages.
constexpr std::array<double, 5> kMotivationPercent = {-20, -10, 0, 10, 20};
// From this bond a card of types 0..4 is in friendship on its own training.
constexpr i64 kFriendshipBond = 80;
// Above this line a stat gains at half rate.
constexpr i64 kHalfRateLine = 1200;
// The condition that keeps speed from growing.
constexpr i64 kNoSpeedCondition = 4;
// Card types: 0..4 a training, 5 the pal, 6 a group card.
constexpr i64 kPalType = 5;
constexpr i64 kGroupType = 6;

// An index outside the list reads 0, so a view may carry lists shorter than the deck or the
// commands.
i64 at_span(std::span<const i64> list, i64 index) {
  return index >= 0 && static_cast<u64>(index) < list.size() ? list[static_cast<size_t>(index)] : 0;
}

bool holds(std::span<const i64> list, i64 value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// One row of a conditional unique effect: five values, 0 past the table.
struct EffectRow {
  // The meaning of the five values depends on the type: for 101 they are a bond threshold, the
  // effect type it raises and the amount, while 104 holds a divisor and a cap.
  std::array<double, 5> v{};
};

// The position of the type in kUniqueIntEffects selects its table, stored flat with five values a
// row, so row 3 is entries 15..19. An unknown type, a missing table or a negative row gives zeros,
// which add nothing where the callers use them.
EffectRow conditional_row(const TrainingTable& t, int type, i64 row) {
  EffectRow out;
  const auto* found = std::find(std::begin(kUniqueIntEffects), std::end(kUniqueIntEffects), type);
  const size_t which = static_cast<size_t>(found - std::begin(kUniqueIntEffects));
  if (found == std::end(kUniqueIntEffects) || which >= t.p.size() || row < 0) return out;
  for (i64 j = 0; j < 5; ++j)
    out.v[static_cast<size_t>(j)] = as_f64(bounded(t.p[which], row * 5 + j));
  return out;
}

// Row 0 stands for an empty or unknown card; the deck totals and the command loop skip it.
struct CardSlot {
  i64 row = 0;
  i64 level = 1;
  bool unique_on = false;
  i64 bond = 0;
  i64 type = -1;
  bool passion_on = false;
  double effect = 0;      // the card's training effect
  double friendship = 1;  // its friendship factor
};

}  // namespace

// Counts the reached thresholds in the rarity's row of level_cols entries: thresholds 0, 10 and 30
// with exp 12 give level 2. The floor of 1 covers an empty table.
i64 support_card_level(const TrainingTable& t, i64 row, i64 exp) {
  const i64 width = static_cast<i64>(t.level_cols);
  const i64 rarity = bounded(t.rarity, row);
  i64 level = 0;
  for (i64 j = 0; j < width; ++j) {
    const i64 index = rarity * width + j;
    if (index >= 0 && index < size_of(t.level_exp) &&
        t.level_exp[static_cast<size_t>(index)] <= exp)
      ++level;
  }
  return std::max<i64>(level, 1);
}

namespace {

// Targets are 1-based while positions are 0-based, so position 0 looks for target 1. The first
// match wins, and a card without one has bond 0.
i64 bond_of(const TrainingView& v, i64 position) {
  const size_t n = std::min(v.bond_targets.size(), v.bonds.size());
  for (size_t i = 0; i < n; ++i) {
    if (v.bond_targets[i] == position + 1) return v.bonds[i];
  }
  return 0;
}

// The unique effect of a type on a card, with the conditional row of type 101 when its bond holds.
double support_effect_total(const TrainingTable& t, const CardSlot& slot, i64 type) {
  if (!slot.unique_on) return 0;
  double value = support_effect_base(t, type, slot.row);
  const EffectRow bonded_row = conditional_row(t, 101, slot.row);
  // Type 1 is left out because card_effects adds the friendship part of this row itself.
  if (type != 1 && as_f64(type) == bonded_row.v[1] && as_f64(slot.bond) >= bonded_row.v[0]) {
    value += bonded_row.v[2];
  }
  return value;
}

// The steps build on each other: the id gives the row, the row and experience give the level, and
// the level decides whether the unique effect is on.
CardSlot card_slot(const TrainingView& v, const TrainingTable& t, i64 p) {
  CardSlot c;
  const i64 id = at_span(v.card_ids, p);
  // An id past the index reads its last entry; an id below 1 gives row 0.
  c.row = id >= 1 && !t.card_index.empty()
              ? t.card_index[static_cast<size_t>(std::min(id, size_of(t.card_index) - 1))]
              : 0;
  if (c.row < 0) c.row = 0;
  c.level = support_card_level(t, c.row, at_span(v.card_exp, p));
  const i64 unique_level = bounded(t.uq_lv, c.row);
  // A unique level of 0 means the card has no unique effect to switch on.
  c.unique_on = c.row > 0 && unique_level > 0 && c.level >= unique_level;
  c.bond = bond_of(v, p);
  c.type = c.row >= 0 && c.row < size_of(t.ctype) ? t.ctype[static_cast<size_t>(c.row)] : -1;
  const i64 passion = bounded(t.passion, c.row);
  c.passion_on = c.type == kGroupType && passion > 0 && holds(v.chara_effect_ids, passion);
  return c;
}

// Fills the parts of a card that hold on whichever command it stands; those depending on the
// command are added later in training_gain_model.
void card_effects(const TrainingView& v, const TrainingTable& t, CardSlot& c, i64 p,
                  i64 distinct_types, i64 bond_sum) {
  c.effect = support_effect_total(t, c, 8) + bounded(t.train, c.row);
  double extra_friendship = 0;
  if (c.unique_on) {
    const EffectRow p103 = conditional_row(t, 103, c.row);
    if (as_f64(distinct_types) >= p103.v[0]) c.effect += p103.v[1];
    const EffectRow p104 = conditional_row(t, 104, c.row);
    if (p104.v[0] != 0) {
      // One percent for each full v[0] fans, up to v[1]: with 10000 and 20, 123456 fans add 12.
      c.effect += std::min(std::floor(as_f64(v.fans) / std::max(p104.v[0], 1.0)), p104.v[1]);
    }
    // This table has 256 entries per card, so the clamp keeps a large max vital from reading the
    // next card's row. The vital table below has 101 for the same reason.
    c.effect += bounded(t.t108, c.row * 256 + std::clamp<i64>(v.max_vital, 0, 255));
    const EffectRow p109 = conditional_row(t, 109, c.row);
    if (p109.v[1] != 0) c.effect += std::floor(as_f64(bond_sum) / std::max(p109.v[1], 1.0));
    c.effect += bounded(t.t114, c.row * 101 + std::clamp<i64>(v.vital, 0, 100));

    extra_friendship = support_effect_base(t, 1, c.row);
    const EffectRow p101 = conditional_row(t, 101, c.row);
    if (p101.v[1] == 1 && as_f64(c.bond) >= p101.v[0]) extra_friendship += p101.v[2];
    const EffectRow p106 = conditional_row(t, 106, c.row);
    // Each friendship stack is worth v[2] percent, counted up to v[0] stacks.
    extra_friendship += std::min(p106.v[0], as_f64(at_span(v.friendship_stacks, p))) * p106.v[2];
    if (conditional_row(t, 107, c.row).v[0] != 0) {
      // One percent for each four points of vital missing from 100: vital 30 gives 70 / 4, floored
      // to 17.
      extra_friendship += std::floor(as_f64(std::max<i64>(100 - v.vital, 0)) / 4);
    }
  }
  // The card's own friendship and the extra percentages multiply: 25 and 10 give 1.25 * 1.1 =
  // 1.375.
  c.friendship = (1 + bounded(t.fb, c.row) / 100) * (1 + extra_friendship / 100);
}

// The gain a raw gain leaves on a stat at x with its cap: half rate above 1200, never past the cap.
i64 effective_gain(i64 raw, i64 x, i64 cap, bool half_round_up) {
  if (raw <= 0) return 0;
  auto half = [&](i64 value) {
    const i64 h = value / 2;
    return half_round_up && h == 0 ? 1 : h;
  };
  i64 g = raw;
  if (x > kHalfRateLine - 1) {
    g = half(raw);
  } else if (x + raw > kHalfRateLine) {
    // Only the part beyond the line is halved: 1190 with a raw gain of 30 keeps 10 and half of the
    // other 20, so 20 in all.
    g = kHalfRateLine - x + half(x + raw - kHalfRateLine);
  }
  // A stat already above its cap gains 0 rather than losing points.
  if (x + g > cap) g = std::max<i64>(cap - x, 0);
  return g;
}

i64 failure_rate(const TrainingView& v, const TrainingTable& t, const TrainingOptions& o,
                 const std::vector<const CardSlot*>& present, i64 c, i64 level, i64 levels) {
  i64 rate = 0;
  // With a table value of 520 and vital 50, d is 20 and base is 20 * 50 = 1000, which over 400 is
  // 2.5 and rounds up to 3 percent. The limit of 39600 holds this part to 99 percent.
  const i64 d = bounded(t.fail_base, c * levels + level) - 10 * v.vital;
  if (d > 0) {
    const i64 base = std::min<i64>(std::max<i64>(d * (100 - v.vital), 0), 39600);
    if (o.exact_failure) {
      i128 numerator = base;
      // The denominator grows by 10000 per card and passes 64 bits with five cards, hence the
      // 128-bit type.
      i128 denominator = 400;
      for (const CardSlot* card : present) {
        const i64 unique = card->unique_on
                               ? static_cast<i64>(std::trunc(support_effect_base(t, 27, card->row)))
                               : 0;
        const i64 cut = static_cast<i64>(std::trunc(bounded(t.fail_cut, card->row)));
        denominator *= 10000;
        numerator *= static_cast<i128>(std::max<i64>(100 - unique, 0)) *
                     std::max<i64>(100 + unique - cut, 0);
      }
      // Adding the denominator less one rounds any remainder up to a full percent.
      rate = static_cast<i64>((numerator + denominator - 1) / denominator);
    } else {
      // Here the cuts add up before they apply, so two cuts of 10 leave 80 percent, where the
      // exact mode's product leaves 81.
      double cut_sum = 0;
      for (const CardSlot* card : present) cut_sum += bounded(t.fail_cut, card->row);
      const i64 cut = static_cast<i64>(std::trunc(cut_sum));
      rate =
          static_cast<i64>(std::ceil(as_f64(std::max<i64>(100 - cut, 0)) * as_f64(base) / 40000));
    }
  }
  const auto has = [&](i64 id) { return holds(v.chara_effect_ids, id); };
  if (o.condition_failure) {
    if (has(6)) rate += 2;
    if (has(12)) rate += 2;
    if (has(10)) rate -= 2;
    if (has(11)) rate -= 4;
    if (has(13)) rate -= 2;
    return std::clamp<i64>(rate, 0, o.fail_cap);
  }
  // Conditions 10 and 11 together take off 2 only once here, while the adjusted mode above counts
  // them separately.
  if (has(6)) rate += 2;
  if (has(10) || has(11)) rate -= 2;
  return std::clamp<i64>(rate, 0, 100);
}

}  // namespace

// Does not check whether the unique effect is on; the callers test unique_on first.
double support_effect_base(const TrainingTable& t, i64 type, i64 card_row) {
  const auto* found =
      std::find(std::begin(kUniqueFloatEffects), std::end(kUniqueFloatEffects), type);
  const size_t which = static_cast<size_t>(found - std::begin(kUniqueFloatEffects));
  if (found == std::end(kUniqueFloatEffects) || which >= t.u.size() || card_row < 0) return 0;
  return bounded(t.u[which], card_row);
}

TrainingForecast training_gain_model(const TrainingView& v, const TrainingTable& t,
                                     const TrainingOptions& o,
                                     const std::array<double, kTrainingCommands>& extra_effect) {
  std::array<CardSlot, 6> cards;
  for (i64 p = 0; p < 6; ++p) cards[static_cast<size_t>(p)] = card_slot(v, t, p);
  std::array<bool, 7> types_seen{};
  i64 bond_sum = 0;
  for (const CardSlot& c : cards) {
    if (c.row < 1) continue;
    if (c.type >= 0 && c.type <= 6) types_seen[static_cast<size_t>(c.type)] = true;
    bond_sum += c.bond;
  }
  const i64 distinct = std::count(types_seen.begin(), types_seen.end(), true);
  for (i64 p = 0; p < 6; ++p)
    card_effects(v, t, cards[static_cast<size_t>(p)], p, distinct, bond_sum);

  // The energy table holds five commands of equal length, so its size gives the levels per
  // command. Six is the minimum, so that the camp level 5 is a valid index.
  const i64 table_levels = size_of(t.base_energy) / 5;
  const i64 levels = table_levels <= 6 ? 6 : table_levels;
  const double motivation_percent =
      kMotivationPercent[static_cast<size_t>(std::clamp<i64>(v.motivation - 1, 0, 4))];
  const bool camp = (v.turn >= 37 && v.turn <= 40) || (v.turn >= 61 && v.turn <= 64);
  const i64 growth_rows = static_cast<i64>(t.growth_rows);

  TrainingForecast out;
  for (i64 c = 0; c < static_cast<i64>(kTrainingCommands); ++c) {
    const i64 stored_level = at_span(v.training_levels, c);
    // A missing level counts as 1, and the upper limit keeps the lookups inside the command's own
    // rows.
    i64 level = stored_level > 0 ? std::min(stored_level, levels - 1) : 1;
    if (camp && level < 6) level = 5;

    std::vector<const CardSlot*> present;
    bool any_friendship = false;
    for (i64 p = 0; p < 6; ++p) {
      const CardSlot& card = cards[static_cast<size_t>(p)];
      // The row test matters for empty slots: their missing command reads 0, which is the first
      // training.
      if (at_span(v.card_command, p) != c || card.row < 1) continue;
      present.push_back(&card);
    }
    auto in_friendship = [&](const CardSlot& card) {
      if (o.force_friendship) return true;
      return card.type < kPalType ? card.type == c && card.bond >= kFriendshipBond
                                  : card.passion_on;
    };
    for (const CardSlot* card : present) any_friendship = any_friendship || in_friendship(*card);
    const i64 n = size_of(present);
    const i64 others = at_span(v.other_partners, c);

    double effect = extra_effect[static_cast<size_t>(c)];
    for (const CardSlot* card : present) {
      double own = 0;
      if (card->unique_on) {
        const EffectRow p102 = conditional_row(t, 102, card->row);
        if (c != card->type && as_f64(card->bond) >= p102.v[0]) own += p102.v[1];
        // Type 111 grows with the facility level and type 110 with everyone on the training, cards
        // and other partners alike.
        own += as_f64(level) * conditional_row(t, 111, card->row).v[1];
        own += as_f64(others + n) * conditional_row(t, 110, card->row).v[1];
      }
      effect += card->effect + own;
    }
    const double f_t = 1 + effect / 100;
    double f_f = 1;
    for (const CardSlot* card : present) {
      // Friendship factors multiply across cards, whereas the training effects above are summed
      // into one percentage.
      if (in_friendship(*card)) f_f *= card->friendship;
    }
    double mood = 0;
    for (const CardSlot* card : present)
      mood += support_effect_total(t, *card, 2) + bounded(t.mood, card->row);
    // Mood effects scale the motivation percentage itself: 20 with a mood of 50 gives 1.3, and at
    // motivation 3 they change nothing.
    const double f_m = 1 + motivation_percent * (1 + mood / 100) / 100;
    const double f_n = 1 + as_f64(n + others) / 20;

    const i64 growth_row = std::min(v.card_id, growth_rows * 100 - 1);
    for (i64 s = 0; s < 5; ++s) {
      const i64 base = bounded(t.base_stats, 5 * (c * levels + level) + s);
      i64 raw = 0;
      // A stat the training does not raise stays at 0 whatever bonuses the cards bring.
      if (base != 0) {
        double bonus = 0;
        for (const CardSlot* card : present) {
          bonus += bounded(t.statb, card->row * 5 + s);
          if (card->unique_on) {
            // Effect types 3..7 are the flat bonuses to stats 0..4, hence the shift by 3.
            bonus += support_effect_base(t, s + 3, card->row);
            const EffectRow p101 = conditional_row(t, 101, card->row);
            if (p101.v[1] == as_f64(s + 3) && as_f64(card->bond) >= p101.v[0]) bonus += p101.v[2];
          }
        }
        const double growth = as_f64(bounded(t.growth, growth_row * 5 + s));
        // The product is floored once, at the end; rounding between factors would change the
        // result. Base 10 with bonus 1, growth 10 and factors 1.25, 1.1, 1.2 and 1.05 gives 20.96,
        // so 20.
        raw = saturating_i64(
            std::floor((1 + growth / 100) * (bonus + as_f64(base)) * f_f * f_m * f_t * f_n));
        if (o.gain_cap >= 1) raw = std::min(raw, o.gain_cap);
      }
      out.raw_gains[static_cast<size_t>(c)][static_cast<size_t>(s)] = raw;
      i64 gain = effective_gain(raw, at_span(v.stats, s), at_span(v.stat_caps, s), o.half_round_up);
      if (s == 0 && holds(v.chara_effect_ids, kNoSpeedCondition)) gain = 0;
      out.gains[static_cast<size_t>(c)][static_cast<size_t>(s)] = gain;
    }

    double points = 0;
    for (const CardSlot* card : present)
      points += support_effect_total(t, *card, 30) + bounded(t.spb, card->row);
    i64 sp = saturating_i64(
        std::floor(f_t * f_f * f_m * f_n * (points + as_f64(bounded(t.base_sp, c)))));
    if (o.gain_cap >= 1 && sp > o.gain_cap) sp = o.gain_cap;
    out.gains[static_cast<size_t>(c)][5] = sp;

    i64 energy = bounded(t.base_energy, c * levels + level);
    if (energy < 0 && n > 0) {
      double cut = 0;
      for (const CardSlot* card : present) cut += bounded(t.energy_cut, card->row);
      // The cost is floored as a positive number: 21 with a cut of 10 percent is 18.9 and becomes
      // -18.
      energy = -saturating_i64(std::floor(as_f64(-energy) * std::max(1 - cut / 100, 0.0)));
    }
    // Command 4 is the wit training; its cards add recovery only when its energy change is not a
    // cost.
    if (energy >= 0 && c == 4) {
      double recovery = 0;
      for (const CardSlot* card : present) {
        const bool counts =
            (card->type == 4 && (card->bond >= kFriendshipBond || o.force_friendship)) ||
            (card->type >= kPalType && o.passion_wiz && card->passion_on);
        if (counts) recovery += bounded(t.wit_rec, card->row);
      }
      energy += saturating_i64(recovery);
    }
    // This cut applies to the cost already reduced above and rounds to nearest, so 21 with a cut
    // of 50 becomes -11.
    if (any_friendship && energy < 0) {
      double cut = 0;
      for (const CardSlot* card : present) cut += support_effect_total(t, *card, 113);
      if (cut != 0)
        energy = -saturating_i64(std::floor(std::max(1 - cut / 100, 0.0) * as_f64(-energy) + 0.5));
    }
    out.gains[static_cast<size_t>(c)][6] = energy;
    out.failure_rates[static_cast<size_t>(c)] = failure_rate(v, t, o, present, c, level, levels);
  }
  return out;
}

}  // namespace velmor::engines
