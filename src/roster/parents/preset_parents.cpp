/*
 * Scores the account's own veterans as parents in two rounds. The first rates them one by one, by
 * the star totals of their trees and a share of their affinity, and keeps a shortlist that no
 * single character can fill. The second scores the pairs within that shortlist afresh, with the
 * stars of both trees added up, so a veteran's own score decides whether and in what order it is
 * paired but is no part of the pair's score. Candidates point into the veterans array that
 * parent_pairs_rank holds, so that array must outlive them.
 */
#include "roster/parents/preset_parents.h"

#include <algorithm>

#include "core/ranges.h"
#include "core/value/floats.h"
#include "core/value/lenient.h"
#include "core/value/lookups.h"
#include "data/routes/career_route.h"
#include "data/snapshot/game_data_snapshot.h"
#include "roster/parents/aptitude_projection.h"
#include "roster/parents/parent_list.h"
#include "roster/parents/succession_point.h"
#include "roster/veterans/veteran_fields.h"

namespace velmor::roster {
namespace {

// In a pair this caps the two trees' joint stars, not those of each tree.
constexpr i64 kMaxStarsOfOneSkill = 9;
constexpr i64 kPerWeakAptitudeStar = 3;
constexpr i64 kPerLevelUpToA = 6;
constexpr i64 kPerLevelBeyondA = 2;
constexpr double kPerBlueStar = 0.4;
constexpr double kUnlistedStatWeight = 0.5;
constexpr double kPerAffinityPoint = 0.25;

// Here A is 7 and S is 8, one higher than in the numbering of aptitude_rank.
constexpr i64 kGradeA = 7;
constexpr i64 kGradeS = 8;

constexpr int kShortlistedPerCharacter = 3;
// Bounds the quadratic work of the pairing: 60 candidates make at most 60 * 59 / 2 = 1770 pairs.
constexpr size_t kShortlistSize = 60;

// Stars by spark name, in the order in which the names were first met.
using StarsByName = std::vector<std::pair<DynValue, i64>>;

// The totals are over the veteran and its two parents.
struct ScoredCandidate {
  // Not owned; it points into the array given to parent_tree_read.
  const DynValue* veteran = nullptr;
  i64 character = 0;  // 0 when its card cannot be read.
  StarsByName skill_totals{};
  StarsByName blue_totals{};
  std::map<AptitudeIndex, i64> red_totals{};
  double score = 0;

  i64 id() const { return py_int_or_zero((*veteran)["instance_id"]); }
};

// Compares whole values, so a name that is no string still gets a total of its own. The iterator
// is taken anew from emplace, because growing the vector invalidates the old one.
void factor_total_add(StarsByName& totals, const DynValue& name, i64 stars) {
  auto total = std::ranges::find(totals, name, &StarsByName::value_type::first);
  if (total == totals.end()) total = totals.emplace(total, name, 0);
  total->second += stars;
}

// Gives 0 for a name that no spark had. Totals under a name that is no string are passed over.
i64 stars_of(const StarsByName& totals, const std::string& name) {
  const auto total = std::ranges::find_if(totals, [&](const auto& entry) {
    return entry.first.is_string() && entry.first.text() == name;
  });
  return total == totals.end() ? 0 : total->second;
}

// With a weight of 2, 7 stars give 14, while 9 and 11 stars both give 18.
double skill_term(i64 stars, double weight) {
  return static_cast<double>(std::min(stars, kMaxStarsOfOneSkill)) * weight;
}

// Has no cap, unlike skill_term: 12 stars at weight 1 give 4.8.
double blue_term(i64 stars, double weight) {
  return static_cast<double>(stars) * weight * kPerBlueStar;
}

// ---- One candidate

void spark_add(ScoredCandidate& candidate, const DynValue& factor) {
  const DynValue name = py_or(py_dict_get(factor, "name"), "");
  const i64 stars = py_int_or_zero(factor["stars"]);
  const std::string& category = factor["category"].text();
  // Sparks of other categories are dropped before the name is checked, so an unhashable name
  // throws only for a category that counts.
  if (!is_one_of(category, "stat", "aptitude", "race", "skill", "unique", "scenario")) return;
  py_require_hashable(name);
  if (category != "aptitude") {
    // Race, unique and scenario sparks share the totals of the skills, so a weight for their name
    // in skill_weights applies to them too.
    factor_total_add(category == "stat" ? candidate.blue_totals : candidate.skill_totals, name,
                     stars);
  } else if (const auto index = aptitude_index_of(name.text())) {
    candidate.red_totals[*index] += stars;
  }
}

// The first entry with that name wins.
double stat_weight(const SparkWeights& priority, const DynValue& name) {
  for (const auto& [stat, weight] : priority) {
    if (name == stat) return weight;
  }
  return kUnlistedStatWeight;
}

double spark_score(const ScoredCandidate& candidate, const ParentChoiceContext& context) {
  std::vector<double> skills;
  for (const auto& [name, weight] : context.skill_weights) {
    skills.push_back(skill_term(stars_of(candidate.skill_totals, name), weight));
  }
  i64 red = 0;
  for (const auto& [aptitude, grade] : context.weak_aptitudes) {
    // Counts stars alone; how weak the aptitude is matters only later, in pair_spark_score.
    red += kPerWeakAptitudeStar * value_or(candidate.red_totals, aptitude);
  }
  std::vector<double> blues;
  // Goes through the sparks the candidate has, so a stat outside the priority list still earns the
  // unlisted weight. pair_spark_score goes through the list instead and gives such a stat nothing.
  for (const auto& [name, stars] : candidate.blue_totals) {
    blues.push_back(blue_term(stars, stat_weight(context.stat_priority, name)));
  }
  return py_sum_floats(skills) + static_cast<double>(red) + py_sum_floats(blues);
}

double candidate_affinity(const AutoParentHost& host, i64 card_id, i64 veteran_id) {
  const DynValue& record = host.veterans_by_id[std::to_string(veteran_id)];
  // With null as the second parent, only the share of this veteran and its own parents is counted.
  // A veteran without a record gets 0.
  return static_cast<double>(succession_point_of(card_id, record, {}, host.game_data.succession));
}

// The veterans that can be the trainee's parent, best first.
std::vector<ScoredCandidate> parent_tree_read(const DynArray& veterans, const AutoParentHost& host,
                                              i64 card_id, const ParentChoiceContext& context) {
  std::vector<ScoredCandidate> candidates;
  for (const DynValue& veteran : veterans) {
    ScoredCandidate candidate{&veteran, data::chara_id_of_card(quiet_int(veteran["card_id"]))};
    // A character cannot be its own parent, so its veterans are left out before any scoring.
    if (candidate.character == data::chara_id_of_card(card_id)) continue;
    for (const std::string_view node : {"self", "p1", "p2"}) {
      for (const DynValue& factor : node_factors(veteran, node)) spark_add(candidate, factor);
    }
    candidate.score = spark_score(candidate, context) +
                      candidate_affinity(host, card_id, candidate.id()) * kPerAffinityPoint;
    candidates.push_back(std::move(candidate));
  }
  // Being stable, the sort keeps veterans of equal score in the order of the account's list.
  std::ranges::stable_sort(candidates, std::greater{}, &ScoredCandidate::score);
  return candidates;
}

// Needs its input best first: the first three met of a character are then its best three. Veterans
// whose card cannot be read share the character 0, and so one allowance of three.
std::vector<ScoredCandidate> candidate_shortlist(std::vector<ScoredCandidate> candidates) {
  std::map<i64, int> seen;
  std::vector<ScoredCandidate> shortlist;
  for (ScoredCandidate& candidate : candidates) {
    if (shortlist.size() == kShortlistSize) break;
    if (++seen[candidate.character] <= kShortlistedPerCharacter) {
      shortlist.push_back(std::move(candidate));
    }
  }
  return shortlist;
}

// ---- Pairs

bool can_pair(const ScoredCandidate& a, const ScoredCandidate& b) {
  // Two unreadable cards, both 0, do not count as the same character; likewise, two ids of 0 do
  // not count as the same veteran.
  if (a.character != 0 && a.character == b.character) return false;
  return a.id() == 0 || a.id() != b.id();
}

// Splits the gained levels into those up to A and the one from A to S; levels past S earn nothing.
// For grade 5 and 3 levels, 2 reach A and 1 reaches S: 6 * 2 + 2 * 1 = 14. The levels must not be
// negative, since std::clamp needs its upper bound to be no less than its lower.
i64 aptitude_points(i64 grade, i64 stars) {
  const i64 levels = grade_gain(stars);
  const i64 up_to_a = std::clamp<i64>(kGradeA - grade, 0, levels);
  const i64 beyond_a = std::clamp<i64>(kGradeS - (grade + up_to_a), 0, levels - up_to_a);
  return kPerLevelUpToA * up_to_a + kPerLevelBeyondA * beyond_a;
}

double pair_spark_score(const ScoredCandidate& a, const ScoredCandidate& b,
                        const ParentChoiceContext& context) {
  double skills = 0;
  for (const auto& [name, weight] : context.skill_weights) {
    // Adds the stars before the cap: 6 and 5 stars count as 9, not 11.
    skills += skill_term(stars_of(a.skill_totals, name) + stars_of(b.skill_totals, name), weight);
  }
  i64 aptitudes = 0;
  for (const auto& [aptitude, grade] : context.weak_aptitudes) {
    aptitudes +=
        aptitude_points(grade, value_or(a.red_totals, aptitude) + value_or(b.red_totals, aptitude));
  }
  double stats = 0;
  for (const auto& [name, weight] : context.stat_priority) {
    stats += blue_term(stars_of(a.blue_totals, name) + stars_of(b.blue_totals, name), weight);
  }
  return skills + static_cast<double>(aptitudes) + stats;
}

DynValue parent_summary(const DynValue& veteran) {
  return DynObject{{"instance_id", veteran["instance_id"]},
                   {"card_id", veteran["card_id"]},
                   {"name", veteran["name"]},
                   {"is_guest", veteran["_is_guest"].truthy()}};
}

std::vector<RankedPair> parent_pair_pick(const std::vector<ScoredCandidate>& shortlist,
                                         const AutoParentHost& host, i64 card_id,
                                         const ParentChoiceContext& context) {
  std::vector<RankedPair> pairs;
  for (auto a = shortlist.begin(); a != shortlist.end(); ++a) {
    // Starting after a meets each pair once and never pairs a candidate with itself.
    for (auto b = a + 1; b != shortlist.end(); ++b) {
      if (!can_pair(*a, *b)) continue;
      const double affinity = pair_value_lookup(card_id, a->id(), b->id(), host.veterans_by_id,
                                                host.game_data.succession);
      // The score is rounded before the sort, so pairs that differ by less than the rounding can
      // tie; the stable sort then puts first the pair whose members came earlier in the shortlist.
      pairs.push_back(
          {py_round(pair_spark_score(*a, *b, context) + affinity * kPerAffinityPoint, 1),
           {parent_summary(*a->veteran), parent_summary(*b->veteran)}});
    }
  }
  std::ranges::stable_sort(pairs, std::greater{}, &RankedPair::score);
  return pairs;
}

}  // namespace

std::vector<RankedPair> parent_pairs_rank(const AutoParentHost& host,
                                          const ParentChoiceRequest& request) {
  // Without loaded dashboard data the list is empty, and so is the ranking.
  const DynArray veterans = own_parents_of(host.home_data).value_or(DynArray{});
  const ParentChoiceContext context = parent_choice_context(request, host.game_data);
  return parent_pair_pick(
      candidate_shortlist(parent_tree_read(veterans, host, request.card_id, context)), host,
      request.card_id, context);
}

DynArray auto_select_parents(const AutoParentHost& host, const ParentChoiceRequest& request) {
  const std::vector<RankedPair> pairs = parent_pairs_rank(host, request);
  return pairs.empty() ? DynArray{} : pairs.front().parents;
}

}  // namespace velmor::roster
