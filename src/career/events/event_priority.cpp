/*
 * Scores each candidate option against the user's lists of wanted and avoided outcomes and picks
 * the highest. A score counts the first wanted and the first avoided outcome, in list order, that
 * the option can bring, each weighted by its chance. `event_priority_read` makes the table from a
 * preset block, `priority_pick` ranks the candidates and gathers the grounds, and
 * `priority_ranking_json` writes these out. When the scores do not differ there is no ranking, and
 * the caller falls back on its own choice.
 */
#include "career/events/event_priority.h"

#include <algorithm>
#include <cmath>

#include "core/ranges.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

// Scores are products and quotients of doubles, so equal ones may differ in the last digits;
// within this distance they are a tie.
constexpr double kSameScore = 1e-9;

// The order of the list is the user's ranking and is kept. Duplicates must go, because
// `option_score` computes with the lengths of the lists.
std::vector<std::string> outcome_tag_list_read(const DynValue& list) {
  const std::span<const OutcomeKind> kinds = outcome_kinds();
  std::vector<std::string> tags;
  for (const DynValue& item : list.items()) {
    if (std::ranges::find(kinds, item.text(), &OutcomeKind::key) != kinds.end()) {
      push_unique(tags, item.text());
    }
  }
  return tags;
}

struct Match {
  std::string tag;
  size_t rank = 0;  // From 0.
  double weight = 0;
};

// Stops at the first tag with a weight above 0, so a highly ranked outcome with a small chance
// hides a likelier one further down.
std::optional<Match> priority_first_match(const std::vector<std::string>& list,
                                          const OutcomeTags& tags) {
  for (size_t rank = 0; rank < list.size(); ++rank) {
    const double weight = value_or(tags, list[rank]);
    if (weight > 0) return Match{.tag = list[rank], .rank = rank, .weight = weight};
  }
  return std::nullopt;
}

std::vector<std::string> priority_all_matches(std::vector<std::string> list,
                                              const OutcomeTags& tags) {
  std::erase_if(list, [&](const std::string& tag) { return value_or(tags, tag) <= 0; });
  return list;
}

// The bad part is scaled so that the worst outcome, when certain, outweighs the best one.
double option_score(const EventPriorityTable& table, const OutcomeTags& tags) {
  const auto goods = static_cast<double>(table.good.size());
  const auto bads = static_cast<double>(table.bad.size());
  double score = 0;
  if (const auto good = priority_first_match(table.good, tags)) {
    // With three wanted outcomes the first is worth 3 and the last 1, so the first at a weight of
    // 0.5 adds 1.5.
    score = (goods - static_cast<double>(good->rank)) * good->weight;
  }
  if (const auto bad = priority_first_match(table.bad, tags)) {
    // Dividing by the number of bads brings the rank to at most 1, and goods + 1 lifts it above
    // the best good score. With three goods and two bads, the certain worst costs 2 / 2 * 4 = 4
    // and the other 1 / 2 * 4 = 2, so a certain best with a certain worst ends at 3 - 4 = -1. A
    // match implies a non-empty list, so this does not divide by zero.
    score -= (bads - static_cast<double>(bad->rank)) * bad->weight / bads * (goods + 1);
  }
  return score;
}

std::ptrdiff_t count_near(const std::vector<double>& scores, double value) {
  return std::ranges::count_if(scores,
                               [&](double score) { return std::abs(score - value) <= kSameScore; });
}

// Reads the match and the avoided list, so it must run after both are filled in.
std::string reason_for(const EventPriorityRanking& ranking) {
  if (ranking.matched) return fmt::format("ranked {} (#{})", *ranking.matched, *ranking.rank);
  if (ranking.avoided.empty()) return "no matching outcome";
  const EventPriorityRanking::Avoided& first = ranking.avoided.front();
  return fmt::format("avoided {} on choice {}", first.bad, first.index + 1);
}

// For the written record; the ranking itself compares unrounded scores.
DynValue three_decimals(double number) { return std::round(number * 1000) / 1000; }

}  // namespace

EventPriorityTable event_priority_read(const DynValue& block) {
  return {.good = outcome_tag_list_read(block["good"]),
          .bad = outcome_tag_list_read(block["bad"]),
          .enabled = block["enabled"].truthy(),
          .override_table = block["override_table"].truthy()};
}

DynValue event_priority_json(const EventPriorityTable& table) {
  return DynObject{{"enabled", table.enabled},
                   {"good", table.good},
                   {"bad", table.bad},
                   {"override_table", table.override_table}};
}

std::optional<EventPriorityRanking> priority_pick(const EventPriorityTable& table,
                                                  std::span<const OutcomeTags> option_tags,
                                                  std::span<const size_t> candidates) {
  // One candidate leaves nothing to rank. The test for an active table must also precede any use
  // of the tags, since a caller with inactive wishes may pass none.
  if (!table.is_active() || candidates.size() < 2) return std::nullopt;
  EventPriorityRanking ranking;
  std::vector<double>& scores = ranking.scores;
  // Scores follow the candidates, not the options: with candidates 1 and 3, the second score
  // belongs to option 3.
  for (const size_t index : candidates) scores.push_back(option_score(table, option_tags[index]));
  if (count_near(scores, scores.front()) == std::ssize(scores)) return std::nullopt;

  size_t best = 0;
  for (size_t i = 1; i < scores.size(); ++i) {
    // A later candidate must win by more than the tolerance, so the earlier one keeps a tie.
    if (scores[i] > scores[best] + kSameScore) best = i;
  }
  ranking.index = candidates[best];
  ranking.score = scores[best];
  // The chosen score counts itself, so a tie needs more than one.
  ranking.tie = count_near(scores, ranking.score) > 1;

  const OutcomeTags& chosen = option_tags[ranking.index];
  // Without a match here, the option won by avoiding something or by a smaller risk, and `matched`
  // stays empty.
  if (const auto good = priority_first_match(table.good, chosen)) {
    ranking.matched = good->tag;
    ranking.rank = good->rank + 1;
    ranking.weight = good->weight;
  }
  ranking.matched_good = priority_all_matches(table.good, chosen);
  ranking.matched_bad = priority_all_matches(table.bad, chosen);
  for (size_t i = 0; i < candidates.size(); ++i) {
    const auto bad = priority_first_match(table.bad, option_tags[candidates[i]]);
    // The chosen option's own risks are already in `matched_bad`.
    if (bad && candidates[i] != ranking.index) {
      ranking.avoided.push_back({.index = candidates[i], .bad = bad->tag, .score = scores[i]});
    }
  }
  ranking.reason = reason_for(ranking);
  return ranking;
}

DynValue priority_ranking_json(const std::optional<EventPriorityRanking>& ranking) {
  if (!ranking) return DynObject{{"decided", false}};
  DynArray avoided;
  for (const auto& [index, bad, score] : ranking->avoided) {
    avoided.push_back(DynObject{{"index", index}, {"bad", bad}, {"score", three_decimals(score)}});
  }
  DynArray scores;
  for (const double score : ranking->scores) scores.push_back(three_decimals(score));
  return DynObject{{"decided", true},
                   {"index", ranking->index},
                   {"score", three_decimals(ranking->score)},
                   {"matched", ranking->matched},
                   {"matched_good", ranking->matched_good},
                   {"matched_bad", ranking->matched_bad},
                   {"rank", ranking->rank},
                   {"weight", three_decimals(ranking->weight)},
                   {"avoided", std::move(avoided)},
                   {"reason", ranking->reason},
                   {"tie", ranking->tie},
                   {"scores", std::move(scores)}};
}

}  // namespace velmor::career
