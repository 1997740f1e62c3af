#include "fit_gm_sim/pal_outing_fit.h"

#include <fmt/format.h>
#include <cmath>
#include <map>

#include "core/error.h"
#include "fit_gm_sim/parallel_for.h"

namespace velmor::fit {
namespace {

// The pal cards the table holds a record for, each with its number of outings; any other card
// takes the default record.
struct PalRecord {
  i64 card = 0;
  i64 outings = 0;
};
constexpr std::array<PalRecord, 13> kPalRecords{{{10021, 5},
                                                 {10022, 5},
                                                 {10060, 5},
                                                 {10074, 3},
                                                 {10083, 5},
                                                 {20021, 5},
                                                 {30021, 5},
                                                 {30036, 5},
                                                 {30052, 5},
                                                 {30067, 5},
                                                 {30080, 3},
                                                 {30081, 7},
                                                 {30137, 5}}};
constexpr i64 kDefaultOutings = 5;
constexpr i64 kMostMood = 5;
constexpr i64 kMostBond = 100;
// Past this a stat gain counts half, so an outing's gain shows whole only below it.
constexpr i64 kWholeGainLimit = 1200;
// The succession pays at the start of these turns, which the command's reply already shows.
constexpr std::array<i64, 2> kSuccessionTurns{31, 55};
// Bad conditions, which may take energy or mood at the start of the next turn, or keep the mood
// from rising.
constexpr i64 kFirstBadCondition = 1;
constexpr i64 kLastBadCondition = 6;

bool has_bad_condition(const engines::SimSnapshot& s) {
  return std::ranges::any_of(s.chara_effect_ids, [](i64 id) {
    return id >= kFirstBadCondition && id <= kLastBadCondition;
  });
}

// Whether the command's reply shows the outing alone: not on a succession's turn, and with no bad
// condition at work.
bool shows_the_outing_alone(const WatchedPalOuting& outing) {
  return std::ranges::find(kSuccessionTurns, outing.after.turn) == kSuccessionTurns.end() &&
         !has_bad_condition(outing.before) && !has_bad_condition(outing.after);
}

bool is_listed(i64 card) {
  return std::ranges::any_of(kPalRecords, [&](const PalRecord& r) { return r.card == card; });
}

i64 bond_of(const engines::SimSnapshot& s, i64 target) {
  for (std::size_t i = 0; i < s.eval_target_ids.size() && i < s.evaluations.size(); ++i) {
    if (s.eval_target_ids[i] == target) return s.evaluations[i];
  }
  return 0;
}

// One gain summed over the outings on which it could show whole.
struct Sum {
  i64 total = 0;
  i64 count = 0;
  void add(i64 gain) {
    total += gain;
    ++count;
  }
  // The mean, in whole points, half away from zero.
  i64 mean() const {
    return count == 0 ? 0 : std::llround(static_cast<double>(total) / static_cast<double>(count));
  }
};

// What the outings of one card at one index paid.
struct OutingSums {
  i64 seen = 0;
  std::array<Sum, engines::kStatCount> stats;
  Sum skill_points;
  Sum vital;
  Sum bond;
  Sum mood;
  std::map<std::pair<i64, i64>, i64> hints;  // (group, rarity) to outings that gave it

  void add(const WatchedPalOuting& outing) {
    const engines::SimSnapshot& a = outing.before;
    const engines::SimSnapshot& b = outing.after;
    ++seen;
    for (std::size_t i = 0; i < stats.size(); ++i) {
      if (b.stats[i] <= kWholeGainLimit && b.stats[i] < b.max_stats[i])
        stats[i].add(b.stats[i] - a.stats[i]);
    }
    skill_points.add(b.skill_point - a.skill_point);
    if (b.vital < b.max_vital) vital.add(b.vital - a.vital);
    if (b.motivation < kMostMood) mood.add(b.motivation - a.motivation);
    std::size_t slot = 0;
    while (slot < a.support_card_ids.size() && a.support_card_ids[slot] != outing.support_card_id)
      ++slot;
    const auto target = static_cast<i64>(slot) + 1;
    if (bond_of(b, target) < kMostBond) bond.add(bond_of(b, target) - bond_of(a, target));
    for (const engines::SkillTip& tip : b.skill_tips) {
      i64 old = 0;
      for (const engines::SkillTip& was : a.skill_tips) {
        if (was.group_id == tip.group_id && was.rarity == tip.rarity) old = was.level;
      }
      if (tip.level > old) ++hints[{tip.group_id, tip.rarity}];
    }
  }
};

DynValue step_document(const OutingSums& sums) {
  DynObject step{{"seen", sums.seen}};
  if (sums.seen == 0) return step;
  DynArray stats;
  for (const Sum& stat : sums.stats) stats.push_back(stat.mean());
  // A hint belongs to the row when more than half the outings gave it.
  DynArray hints;
  for (const auto& [key, count] : sums.hints) {
    if (2 * count > sums.seen) hints.push_back(DynArray{key.first, key.second});
  }
  step.set("row", DynObject{{"spread", DynArray{0, 0}},
                            {"hints", std::move(hints)},
                            {"s", std::move(stats)},
                            {"sp", sums.skill_points.mean()},
                            {"v", sums.vital.mean()},
                            {"further", 0},
                            {"b", sums.bond.mean()},
                            {"m", sums.mood.mean()}});
  // The gains that every outing of the row showed capped, and that the row therefore leaves 0.
  DynArray capped;
  const auto check = [&](std::string_view name, const Sum& sum) {
    if (sum.count == 0) capped.push_back(std::string(name));
  };
  for (std::size_t i = 0; i < sums.stats.size(); ++i) check(fmt::format("s{}", i), sums.stats[i]);
  check("v", sums.vital);
  check("b", sums.bond);
  check("m", sums.mood);
  if (!capped.empty()) step.set("always_capped", std::move(capped));
  return step;
}

DynValue card_document(std::optional<i64> card, i64 outings, const std::map<i64, OutingSums>* seen,
                       std::string_view missing) {
  DynObject record;
  if (card) record.set("card", *card);
  record.set("outings", outings);
  DynArray steps;
  if (seen != nullptr) {
    for (i64 index = 0; index < outings; ++index) {
      const auto at = seen->find(index);
      steps.push_back(step_document(at == seen->end() ? OutingSums{} : at->second));
    }
  } else {
    record.set("note", std::string(missing));
  }
  record.set("steps", std::move(steps));
  return record;
}

}  // namespace

std::vector<WatchedCareer> pal_careers_watch(u64 world_seed, const std::vector<u64>& seeds,
                                             int threads) {
  std::vector<WatchedCareer> careers(seeds.size());
  parallel_for(seeds.size(), threads, [&](std::size_t k) {
    const CareerPlay play{.pal_card = kPalCareerCards[k % kPalCareerCards.size()]};
    try {
      careers[k] = gm_career_watch(world_seed, seeds[k], play);
    } catch (const Error& error) {
      throw runtime_error(fmt::format("pal career of seed {}: {}", seeds[k], error.message()));
    }
  });
  return careers;
}

DynValue pal_outing_document(const std::vector<WatchedCareer>& careers,
                             const DynObject& provenance) {
  // By card, then by outing index, in seed order; the default record stands for the pals the
  // table lists no record for, their outings pooled.
  std::map<i64, std::map<i64, OutingSums>> seen;
  std::map<i64, OutingSums> others;
  i64 outings = 0;
  i64 taken = 0;
  for (const WatchedCareer& career : careers) {
    taken += static_cast<i64>(career.pal_outings.size());
    for (const WatchedPalOuting& outing : career.pal_outings) {
      if (!shows_the_outing_alone(outing)) continue;
      seen[outing.support_card_id][outing.outings_before].add(outing);
      if (!is_listed(outing.support_card_id)) others[outing.outings_before].add(outing);
      ++outings;
    }
  }
  DynArray cards;
  for (const PalRecord& record : kPalRecords) {
    const auto at = seen.find(record.card);
    cards.push_back(card_document(record.card, record.outings,
                                  at == seen.end() ? nullptr : &at->second,
                                  "no career of this fit took the card along: it is not a card "
                                  "of the practice world, and the record has no row"));
  }
  DynObject document = provenance;
  document.set("fit_careers", static_cast<i64>(careers.size()));
  document.set("pal_outings_taken", taken);
  document.set("pal_outings_seen", outings);
  document.set(
      "note",
      "Fitted from careers of their own: the account's first deck with a pal card in place of its "
      "last card (30137, 30067, 30081 and 30016 in turn), the pals' outings taken on half the "
      "turns that offer one. A row is the mean of what its card's outing of that index paid, each "
      "gain over the outings on which it was not held down by its cap (a stat from 1200 or at its "
      "most, energy at its most, mood at 5, the bond at 100), in whole points; a gain that every "
      "outing of a row showed capped is named in its always_capped and left 0. Outings on the "
      "succession's turns, and those on which the trainee held a bad condition (ids 1 to 6, which "
      "may take energy or mood as the next turn starts), are left out. The practice game showed "
      "one outcome per outing and told no outing "
      "story, so no row has a chance variant. A step seen 0 times was never reached and has no "
      "row; a card that is no card of the practice world has no rows. The default record is "
      "fitted from the outings of 30016, a pal the table lists no record for.");
  document.set("cards", std::move(cards));
  document.set("default",
               card_document(std::nullopt, kDefaultOutings, others.empty() ? nullptr : &others,
                             "no career of this fit took a pal the table lists no "
                             "record for"));
  return document;
}

}  // namespace velmor::fit
