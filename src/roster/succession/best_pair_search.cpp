/*
 * Picks the strongest own parents for a trainee, either as a free pair or as a partner for one
 * fixed veteran. Both searches drop veterans without a keep score, cut the rest to the strongest,
 * score the combinations that reach the affinity minimum and sort them. The start rules are tested
 * last, from the best downward, until one combination passes or the limit of tests is reached.
 * Without records or a passing combination, own_pair_search falls back to the Setup's parents, and
 * fixed_best_partner returns a SetAside with the reason.
 */
#include "roster/succession/best_pair_search.h"

#include <algorithm>
#include <unordered_set>

#include <fmt/format.h>

#include "core/ranges.h"
#include "data/routes/career_route.h"
#include "roster/succession/keep_scores.h"

namespace velmor::roster {
namespace {

// The strength of two parents outweighs their affinity, which counts only up to a cap.
constexpr i64 kKeepWeight = 4;
// At a keep weight of 4, the full 200 points make up for 50 points of keep score and no more.
constexpr i64 kAffinityCap = 200;

constexpr std::string_view kRecordsMissing =
    "Best by score needs the veterans' sparks and ranks, which were not read";

struct ScoredPair {
  i64 score = 0;
  i64 first = 0;
  i64 second = 0;
  // Empty when the lookup gave no affinity; the pair then scores 0 for it and passes no minimum
  // but Any.
  std::optional<i64> points;
};

bool affinity_passes(MinAffinity minimum, std::optional<i64> points) {
  switch (minimum) {
    case MinAffinity::Any: return true;
    // The bounds themselves do not pass: Circle begins at 51 and Double at 151.
    case MinAffinity::Circle: return points && *points > 50;
    case MinAffinity::Double: return points && *points > 150;
  }
  return true;
}

std::string_view minimum_mark(MinAffinity minimum) {
  switch (minimum) {
    case MinAffinity::Any: return "△";
    case MinAffinity::Circle: return "○";
    case MinAffinity::Double: return "◎";
  }
  return "△";
}

// The strongest veterans, by keep score and then newest first.
std::vector<VeteranCard> strongest(std::vector<VeteranCard> veterans, const KeepScores& scores) {
  std::ranges::stable_sort(veterans, [&](const VeteranCard& a, const VeteranCard& b) {
    const i64 score_a = scores.at(a.id);
    const i64 score_b = scores.at(b.id);
    return score_a != score_b ? score_a > score_b : a.id > b.id;
  });
  if (veterans.size() > kStrongestCandidates) veterans.resize(kStrongestCandidates);
  return veterans;
}

// Equal scores go to the higher first id and then the higher second id, so ties are settled the
// same way on each run.
void best_first(std::vector<ScoredPair>& pairs) {
  std::ranges::stable_sort(pairs, [](const ScoredPair& a, const ScoredPair& b) {
    if (a.score != b.score) return a.score > b.score;
    if (a.first != b.first) return a.first > b.first;
    return a.second > b.second;
  });
}

struct Tested {
  std::optional<ScoredPair> passed;
  u64 checked = 0;
};

Tested test_best_first(const std::vector<ScoredPair>& pairs, const PickChecks& checks) {
  Tested tested;
  for (const ScoredPair& pair : pairs) {
    // The limit counts tests, not pairs. Once it is reached, passed stays empty just as if every
    // pair had been refused, even when untested pairs remain.
    if (tested.checked == kMaxStartRuleTests) break;
    ++tested.checked;
    if (checks.start_rules_test(pair.first, pair.second)) {
      tested.passed = pair;
      break;
    }
  }
  return tested;
}

enum class Passed { Pair, Partner };

// Builds the notes that go with a successful pick; a count of 0 gives no note.
std::vector<std::string> passed_over(Passed what, u64 refused, size_t below, MinAffinity minimum,
                                     size_t without) {
  const bool pair = what == Passed::Pair;
  std::vector<std::string> notes;
  if (refused > 0) {
    notes.push_back(pair ? fmt::format("{} better pair(s): the start rules", refused)
                         : fmt::format("{} better partner(s): the start rules", refused));
  }
  if (below > 0) {
    notes.push_back(pair ? fmt::format("{} pair(s) below {}", below, minimum_mark(minimum))
                         : fmt::format("{} partner(s) below {}", below, minimum_mark(minimum)));
  }
  if (without > 0)
    notes.push_back(fmt::format("{} veteran(s) without sparks or rank to score", without));
  return notes;
}

// Gives the count as a suffix for the reason of a failed search, where a strict minimum may be why
// so few were left to test.
std::string below_note(Passed what, size_t below, MinAffinity minimum) {
  if (below == 0) return "";
  if (what == Passed::Pair)
    return fmt::format(" ({} pair(s) below {})", below, minimum_mark(minimum));
  return fmt::format(" ({} partner(s) below {})", below, minimum_mark(minimum));
}

}  // namespace

i64 pair_strength_score(i64 keep_first, i64 keep_second, std::optional<i64> points) {
  // An unknown affinity counts as 0. Keep scores of 300 and 250 with an affinity of 230 give 4 *
  // 550 + 200 = 2400.
  const i64 affinity = points ? std::clamp(*points, i64{0}, kAffinityCap) : 0;
  return kKeepWeight * (keep_first + keep_second) + affinity;
}

SuccessionPick own_pair_search(const std::vector<VeteranCard>& allowed,
                               const std::optional<DynArray>& records,
                               const SuccessionPickInput& input, const PickChecks& checks) {
  if (!records)
    return setup_parents_pick(LoopingMode::Best,
                              fmt::format("{} - the Setup's parents", kRecordsMissing));
  const KeepScores scores = keep_score_map(*records);
  const i64 trainee_chara = data::chara_id_of_card(input.card_id);
  const MinAffinity minimum = input.settings.min_affinity;

  std::vector<VeteranCard> candidates;
  size_t without = 0;
  for (const VeteranCard& veteran : allowed) {
    // Veterans of the trainee's own character leave before the count, so they are not reported as
    // lacking a score.
    if (veteran_chara(veteran) == trainee_chara) continue;
    if (!scores.contains(veteran.id)) {
      ++without;
    } else if (veteran.id > 0 && veteran.card_id > 0) {
      candidates.push_back(veteran);
    }
  }
  // Repeated veterans have to go before the cut to the strongest, where they would take up places.
  newest_first_unique(candidates);
  std::unordered_set<i64> kept;
  // Only the ids are taken from the strongest, so candidates keeps the order it got from
  // newest_first_unique. That order decides which veteran of a pair comes first.
  for (const VeteranCard& veteran : strongest(candidates, scores)) kept.insert(veteran.id);
  std::erase_if(candidates, [&](const VeteranCard& veteran) { return !kept.contains(veteran.id); });

  std::vector<ScoredPair> pairs;
  size_t below = 0;
  for (size_t a = 0; a < candidates.size(); ++a) {
    // Starting behind a visits each pair once and never sets a veteran beside itself.
    for (size_t b = a + 1; b < candidates.size(); ++b) {
      // Two versions of one character do not form a pair, and are not counted as below the
      // minimum.
      if (veteran_chara(candidates[a]) == veteran_chara(candidates[b])) continue;
      const i64 first = candidates[a].id;
      const i64 second = candidates[b].id;
      const auto points = checks.affinity_lookup(input.card_id, first, second);
      if (!affinity_passes(minimum, points)) {
        ++below;
        continue;
      }
      pairs.push_back({pair_strength_score(scores.at(first), scores.at(second), points), first,
                       second, points});
    }
  }
  best_first(pairs);

  const Tested tested = test_best_first(pairs, checks);
  // Also reached when there was no pair to test at all; checked is then 0.
  if (!tested.passed) {
    SuccessionPick pick = setup_parents_pick(
        LoopingMode::Best,
        fmt::format("no own pair passes the start rules for card {}{} - the Setup's parents",
                    input.card_id, below_note(Passed::Pair, below, minimum)));
    pick.checked = tested.checked;
    return pick;
  }
  const ScoredPair& pair = *tested.passed;
  // A pair passes only after its test was counted, so checked is at least 1, and checked - 1, the
  // number of better pairs refused, cannot wrap around as an unsigned value.
  return {.affinity = pair.points,
          .parents = OwnPair{pair.first, pair.second},
          .reason =
              fmt::format("the best pair by strength: #{} (keep {}) + #{} (keep {}), {}, score {}",
                          pair.first, scores.at(pair.first), pair.second, scores.at(pair.second),
                          affinity_text(pair.points), pair.score),
          .skipped = passed_over(Passed::Pair, tested.checked - 1, below, minimum, without),
          .checked = tested.checked,
          .mode = LoopingMode::Best,
          .used = LoopingMode::Best};
}

FixedPick fixed_best_partner(i64 fixed_id, i64 fixed_card_id,
                             const std::vector<VeteranCard>& allowed,
                             const std::optional<DynArray>& records,
                             const SuccessionPickInput& input, const PickChecks& checks) {
  if (!records) return SetAside{std::string(kRecordsMissing), 0};
  const KeepScores scores = keep_score_map(*records);
  // A fixed veteran without a keep score is not refused. Its share is the same in each sum, so it
  // changes the score shown but not the order of the partners.
  const i64 fixed_keep = value_or(scores, fixed_id);
  const MinAffinity minimum = input.settings.min_affinity;

  std::vector<VeteranCard> partners =
      fixed_partner_list(allowed, input.card_id, data::chara_id_of_card(fixed_card_id), fixed_id);
  const size_t listed = partners.size();
  std::erase_if(partners, [&](const VeteranCard& veteran) { return !scores.contains(veteran.id); });
  // Taken as a difference, so it covers only veterans that were listed as partners and lack a
  // score.
  const size_t without = listed - partners.size();

  std::vector<ScoredPair> scored;
  size_t below = 0;
  // The cut comes before the affinity check, so a weaker partner does not move up when stronger
  // ones fall below the minimum.
  for (const VeteranCard& partner : strongest(partners, scores)) {
    const auto points = checks.affinity_lookup(input.card_id, fixed_id, partner.id);
    if (!affinity_passes(minimum, points)) {
      ++below;
      continue;
    }
    // The fixed veteran is first in each entry, so equal scores are settled by the partner's id
    // alone.
    scored.push_back({pair_strength_score(fixed_keep, scores.at(partner.id), points), fixed_id,
                      partner.id, points});
  }
  best_first(scored);

  const Tested tested = test_best_first(scored, checks);
  if (!tested.passed) {
    // The number of tests goes along with the reason, so the work done is reported even when no
    // partner passed.
    return SetAside{
        fmt::format("no own veteran passes the start rules beside the fixed veteran #{}{}",
                    fixed_id, below_note(Passed::Partner, below, minimum)),
        tested.checked};
  }
  const ScoredPair& pair = *tested.passed;
  return SuccessionPick{
      .affinity = pair.points,
      .parents = OwnPair{fixed_id, pair.second},
      .reason = fmt::format(
          "the fixed veteran #{} with the best partner by strength: #{} (keep {}), {}, score {}",
          fixed_id, pair.second, scores.at(pair.second), affinity_text(pair.points), pair.score),
      .skipped = passed_over(Passed::Partner, tested.checked - 1, below, minimum, without),
      .checked = tested.checked,
      .mode = LoopingMode::Best,
      .used = LoopingMode::Best};
}

}  // namespace velmor::roster
