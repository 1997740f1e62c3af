/*
 * Scores a pair of parents and explains the score. Each parent is first reduced to its figures; a
 * pair's figures are then summed from the two, and the score, the sentences and the breakdown each
 * derive them through the same function, so they agree. Distances carry most of the weight through
 * stars, coverage and breadth, and the penalty for poor blue sparks comes off last. The weak
 * distances must be worked out from the trainee's profile beforehand.
 */
#include "roster/parents/pair_score.h"

#include <algorithm>

#include "core/ranges.h"
#include "core/value/floats.h"
#include "roster/parents/parent_factors.h"
#include "roster/veterans/veteran_fields.h"

namespace velmor::roster {
namespace {

constexpr std::string_view kDistances[] = {"sprint", "mile", "medium", "long"};
// In weighted stars over both parents. Two stars on a veteran itself reach it, and so do two on
// each of its own parents: 2 × 0.5 + 2 × 0.5 = 2.
constexpr double kStarsThatCover = 2;

// A star on a weak distance is worth five on another. The first trace of a distance also brings
// the support bonus, and reaching the cover threshold adds the other one on top.
constexpr double kPerWeakDistanceStar = 3;
constexpr double kPerOtherDistanceStar = 0.6;
constexpr double kPerCoveredDistance = 4;
constexpr double kPerSupportedDistance = 6;
constexpr double kPerSurfaceStar = 1.2;
// Small enough to decide only between near equals: 1000 stat points, 100 points of affinity or
// 4000 of rank each add 2.
constexpr double kPerStatPoint = 0.002;
constexpr double kPerAffinityPoint = 0.02;
constexpr double kPerRankPoint = 0.0005;

// A parent should bring this many blue stars: those of its own best spark, and a share of the rest.
constexpr double kWantedBlueStars = 2;
constexpr double kOtherBlueStarShare = 0.25;
constexpr double kPenaltyWithoutBlueStars = 22;

constexpr int kScoreDecimals = 3;

// ---- One parent

void star_total_add(AxisTotals& totals, std::string_view axis, double stars) {
  auto total = std::ranges::find(totals, axis, &AxisTotals::value_type::first);
  // emplace may move the elements, so the iterator it returns must replace the old one. Adding at
  // the end keeps the order of first meeting.
  if (total == totals.end()) total = totals.emplace(total, axis, 0);
  total->second += stars;
}

// Three Mile stars on the veteran and two on one grandparent give 3 × 1 + 2 × 0.25 = 3.5.
AxisTotals parent_aptitude_sparks(const DynValue& parent) {
  AxisTotals totals;
  for (const auto& [slot, node] : py_dict_or_empty(py_dict_get(parent, "tree"))) {
    const double weight = tree_slot_weight(slot);
    // Slots that are not part of the known tree weigh nothing; skipping them keeps axes with zero
    // stars out of the totals.
    if (weight == 0) continue;
    for (const DynValue& factor : py_items(node.get("factors"))) {
      if (py_dict_get(factor, "category") != "aptitude") continue;
      if (const auto axis = aptitude_key_of(factor_name(factor))) {
        star_total_add(totals, *axis, factor_stars(factor) * weight);
      }
    }
  }
  return totals;
}

double parent_stat_total(const DynValue& parent) {
  std::vector<double> stats;
  for (const std::string_view key : {"speed", "stamina", "power", "guts", "wiz"}) {
    stats.push_back(py_float_or(parent["stats"].get(key)));
  }
  return py_sum_floats(stats);
}

// With a best own spark of 1 star and 3 blue stars in all, the parent brings 1 + 0.25 × 2 = 1.5. A
// quarter of the wanted 2 is missing, which costs 5.5. No blue stars cost the full 22, and a
// surplus earns no bonus.
double parent_blue_weakness_penalty(const DynValue& parent) {
  const double best = best_self_blue_stars(parent);
  std::vector<double> stars;
  // These totals are not weighted by generation and leave out the grandparents, unlike the
  // aptitude sparks above. They include the best spark, which is why it is subtracted below.
  for (const auto& [stat, total] : factor_star_totals(parent, "stat", stat_key_of)) {
    stars.push_back(total);
  }
  const double brought = best + kOtherBlueStarShare * std::max(0.0, py_sum_floats(stars) - best);
  const double missing_share = std::max(0.0, kWantedBlueStars - brought) / kWantedBlueStars;
  return py_round(missing_share * kPenaltyWithoutBlueStars, kScoreDecimals);
}

// ---- The pair

struct PairFigures {
  AxisTotals sparks;
  std::vector<std::string_view> covered;  // Distances with enough stars to count on.
  std::vector<std::string_view> breadth;  // Distances with any.
  double surface = 0;
  double stat_sum = 0;
  double rank_sum = 0;
  double blue_penalty = 0;

  double stars_on(std::string_view axis) const {
    const auto total = std::ranges::find(sparks, axis, &AxisTotals::value_type::first);
    return total == sparks.end() ? 0 : total->second;
  }
};

PairFigures figures_of(const ParentPair& pair) {
  PairFigures figures;
  figures.sparks = pair.first.aptitude_sparks;
  // The second parent's new axes follow those of the first, so swapping the parents can change the
  // order of the axes in the breakdown.
  for (const auto& [axis, stars] : pair.second.aptitude_sparks) {
    star_total_add(figures.sparks, axis, stars);
  }
  // Judged on the sum of both parents: one Long star from each covers the distance, though neither
  // would alone. What is covered is also part of the breadth.
  for (const std::string_view distance : kDistances) {
    const double stars = figures.stars_on(distance);
    if (stars >= kStarsThatCover) figures.covered.push_back(distance);
    if (stars > 0) figures.breadth.push_back(distance);
  }
  figures.surface = figures.stars_on("turf") + figures.stars_on("dirt");
  figures.stat_sum = pair.first.stat_total + pair.second.stat_total;
  figures.rank_sum = pair.first.rank_score + pair.second.rank_score;
  figures.blue_penalty = pair.first.blue_weakness_penalty + pair.second.blue_weakness_penalty;
  return figures;
}

// For 3 Long stars on a weak distance and 1 Mile star on another, the stars give 9 + 0.6, the one
// covered distance 4 and the two supported ones 12: 25.6 before surface and tie-breakers. The blue
// penalty is left to the caller.
double score_parent_pair(const PairFigures& figures, const WeakDistances& weak, double affinity) {
  double coverage = 0;
  for (const std::string_view distance : figures.breadth) {
    coverage += figures.stars_on(distance) *
                (weak.contains(distance) ? kPerWeakDistanceStar : kPerOtherDistanceStar);
  }
  return py_round(coverage + kPerCoveredDistance * static_cast<double>(figures.covered.size()) +
                      kPerSupportedDistance * static_cast<double>(figures.breadth.size()) +
                      kPerSurfaceStar * figures.surface + kPerStatPoint * figures.stat_sum +
                      kPerAffinityPoint * affinity + kPerRankPoint * figures.rank_sum,
                  kScoreDecimals);
}

// ---- In words

// "Long, Mile"
template <class Distances>
std::string distances_text(const Distances& distances) {
  // The names keep the order of the container: covered distances run from short to long, but the
  // set of weak ones is alphabetical.
  std::vector<std::string> names;
  for (const std::string_view distance : distances) names.push_back(py_str_capitalize(distance));
  return names.empty() ? "none" : join(names, ", ");
}

std::string headline(const PairFigures& figures, const WeakDistances& weak) {
  // Reached only when the profile grades all four distances B or better. The "/4" in the texts is
  // fixed and must change along with kDistances.
  if (weak.empty()) {
    return fmt::format(
        "Best aptitude coverage: {}/4 distances covered ({}) for a well-rounded trainee.",
        figures.covered.size(), distances_text(figures.covered));
  }
  return fmt::format(
      "Best aptitude coverage: targets the trainee's weak distances ({}) and covers {}/4 "
      "distances overall — a broad spread lifts them toward B/A.",
      distances_text(weak), figures.covered.size());
}

// Call it only when the pair has a penalty, or the line names no weakness. Penalties are not
// negative, so a positive sum means that at least one parent is listed.
std::string blue_weakness_line(const ParentPair& pair) {
  std::vector<std::string> weaknesses;
  for (const auto& [label, parent] :
       {std::pair("P1", &pair.first), std::pair("P2", &pair.second)}) {
    if (parent->blue_weakness_penalty <= 0) continue;
    weaknesses.push_back(fmt::format("{} weak blue sparks (self {}★) −{:.0f}", label,
                                     saturating_int(parent->best_blue_stars),
                                     parent->blue_weakness_penalty));
  }
  return fmt::format(
      "Blue-spark quality: {} (soft penalty — offset only by a lot of high-tier meta skill "
      "sparks).",
      join(weaknesses, "; "));
}

}  // namespace

// The axis names view string literals and the rest are numbers, so the figures stay valid once
// `parent` is gone. A ParentPair, however, only refers to its figures, which must outlive it.
ParentFigures parent_figures_of(const DynValue& parent) {
  return {.aptitude_sparks = parent_aptitude_sparks(parent),
          .stat_total = parent_stat_total(parent),
          .rank_score = py_float_or(parent["rank_score"]),
          .best_blue_stars = best_self_blue_stars(parent),
          .blue_weakness_penalty = parent_blue_weakness_penalty(parent)};
}

WeakDistances weak_distances_of(const DynValue& profile) {
  // All distances start as weak, so one that the profile leaves out or grades with an unknown
  // letter stays weak.
  WeakDistances weak(std::begin(kDistances), std::end(kDistances));
  for (const std::string_view group : {"distance_aptitude", "track_aptitude"}) {
    for (const auto& [name, letter] : py_dict_or_empty(profile.get(group))) {
      // Capitalised because the lookup is exact: "short" becomes "Short" and so "sprint". Turf and
      // dirt have keys too, but the next check drops them as they are no distances.
      const auto axis = aptitude_key_of(py_str_capitalize(name));
      if (!axis || !contains(kDistances, *axis)) continue;
      const std::string grade = to_upper(py_str_stripped(letter));
      if (is_one_of(grade, "S", "A", "B")) weak.erase(*axis);
      // Needed when an earlier entry has already erased the distance, since the later grade wins.
      if (is_one_of(grade, "C", "D", "E", "F", "G")) weak.insert(*axis);
    }
  }
  return weak;
}

double pair_score_with_blue_penalty(const ParentPair& pair, const WeakDistances& weak) {
  const PairFigures figures = figures_of(pair);
  const double score = score_parent_pair(figures, weak, pair.affinity);
  // Rounded again, because subtracting two rounded numbers can leave a tiny binary remainder. The
  // result may be negative: 25.6 for a pair without blue stars ends at 25.6 − 44 = −18.4.
  return figures.blue_penalty > 0 ? py_round(score - figures.blue_penalty, kScoreDecimals) : score;
}

std::vector<std::string> parent_pick_explanation(const ParentPair& pair,
                                                 const WeakDistances& weak) {
  const PairFigures figures = figures_of(pair);
  std::vector<std::string> lines{
      headline(figures, weak),
      fmt::format("Distance coverage: {}/4 covered ({}), {}/4 with any support.",
                  figures.covered.size(), distances_text(figures.covered), figures.breadth.size())};
  // Surface, affinity and blue sparks are mentioned only when they play a part, so the number of
  // lines varies.
  if (figures.surface != 0) {
    lines.push_back(fmt::format("Surface (turf/dirt) spark support: {:.0f}.", figures.surface));
  }
  lines.push_back(fmt::format(
      "Tie-breakers — parent stat total {:.0f}{}.", figures.stat_sum,
      pair.affinity != 0 ? fmt::format(", succession affinity {:.0f}", pair.affinity) : ""));
  if (figures.blue_penalty > 0) lines.push_back(blue_weakness_line(pair));
  return lines;
}

DynObject pair_score_breakdown(const ParentPair& pair, const WeakDistances& weak) {
  const auto rounded = [](double number, int decimals) {
    return py_float_text(py_round(number, decimals));
  };
  const PairFigures figures = figures_of(pair);
  DynObject by_axis;
  for (const auto& [axis, stars] : figures.sparks) by_axis.set(axis, rounded(stars, 2));
  DynObject breakdown{{"aptitude_by_axis", std::move(by_axis)},
                      {"covered_distances", figures.covered},
                      {"breadth_distances", figures.breadth},
                      {"weak_targeted", DynArray(weak.begin(), weak.end())},
                      {"stat_sum", rounded(figures.stat_sum, 1)},
                      {"compat", py_float_text(pair.affinity)},
                      {"rank_score_sum", rounded(figures.rank_sum, 1)}};
  // The key is absent when neither parent has a penalty, so readers must allow for that.
  if (figures.blue_penalty > 0) {
    breakdown.set("blue_weakness_penalty",
                  DynObject{{"p1", rounded(pair.first.blue_weakness_penalty, 2)},
                            {"p2", rounded(pair.second.blue_weakness_penalty, 2)}});
  }
  return breakdown;
}

}  // namespace velmor::roster
