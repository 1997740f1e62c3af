/*
 * Finds the best loop of a given size among the owned characters and describes it as a view
 * object, with a note on how it searched. pool_search filters and deduplicates the candidates,
 * counts the orders they allow, then either checks them one by one or climbs from random pools.
 * Both ways go through loop_evaluate, which remembers its result per order, and best_list_insert,
 * which keeps a single winner. The filtering must come first, because the search relies on
 * ascending, distinct ids and on having at least as many as the loop needs.
 */
#include "roster/loop_planner/pool_search.h"

#include <algorithm>
#include <limits>
#include <map>
#include <numeric>

#include <fmt/format.h>

#include "roster/loop_planner/loop_positions.h"
#include "roster/succession/pick_records.h"

namespace velmor::roster {
namespace {

// Beyond this many loop orders the search samples instead of checking every pool.
constexpr u64 kMostExhaustiveOrders = 60000;
constexpr int kRandomStarts = 200;
constexpr u64 kSearchSeed = 0x5EED1207;
// A member's careers are judged in the loop's third cycle, where all forebears are members.
constexpr u64 kSettledCycle = 2;
constexpr u64 kDirtGround = 2;
constexpr u64 kSmallestLoop = 3;
constexpr u64 kLargestLoop = 5;
// The upper bounds in metres of the sprint, mile and medium distances.
constexpr i64 kSprintUpTo = 1400;
constexpr i64 kMileUpTo = 1800;
constexpr i64 kMediumUpTo = 2400;

// affinities has one entry per position of order, while shared_g1 lists race ids and so has a
// length of its own.
struct LoopEvaluation {
  std::vector<i64> order;
  std::vector<i64> affinities;
  std::vector<i64> shared_g1;
  i64 weakest = 0;

  i64 affinity_sum() const { return std::accumulate(affinities.begin(), affinities.end(), i64{0}); }
};

// Strict, so loops with equal figures do not beat each other. A weakest career of 150 with a sum
// of 460 beats 140 with a sum of 600, since the sum is read only after the first two criteria tie.
bool better(const LoopEvaluation& a, const LoopEvaluation& b) {
  if (a.weakest != b.weakest) return a.weakest > b.weakest;
  if (a.shared_g1.size() != b.shared_g1.size()) return a.shared_g1.size() > b.shared_g1.size();
  return a.affinity_sum() > b.affinity_sum();
}

// Best first; equal loops by their order.
bool best_list_before(const LoopEvaluation& a, const LoopEvaluation& b) {
  if (better(a, b)) return true;
  if (better(b, a)) return false;
  // This last tie-break makes the winner independent of which of two equal loops was found first.
  return a.order < b.order;
}

// Overflow gives the largest u64, not a small wrapped count that could pass for a cheap exhaustive
// search.
u64 saturating_multiply(u64 a, u64 b) {
  u64 product = 0;
  if (__builtin_mul_overflow(a, b, &product)) return std::numeric_limits<u64>::max();
  return product;
}

// C(n, k) for k of 3 to 5, then the orders of each pool with its first member fixed.
std::optional<u64> order_count(u64 n, u64 k) {
  // n must be at least k, or the unsigned subtractions wrap; pool_search checks that first. Each
  // division is exact because it follows the matching factor: n = 10 and k = 5 runs through 45,
  // 120, 210 and 252.
  u64 pools = saturating_multiply(saturating_multiply(n, n - 1) / 2, n - 2) / 3;
  if (k >= 4) pools = saturating_multiply(pools, n - 3) / 4;
  if (k >= 5) pools = saturating_multiply(pools, n - 4) / 5;
  // Becomes (k - 1)!, the orders left with one member fixed. For k = 5 that is 24, so 10
  // candidates give 252 * 24 = 6048 orders, while 15 give 72072 and exceed the exhaustive limit.
  u64 arrangements = 1;
  for (u64 factor = 2; factor < k; ++factor) arrangements *= factor;
  u64 orders = 0;
  if (pools == std::numeric_limits<u64>::max() ||
      __builtin_mul_overflow(pools, arrangements, &orders)) {
    return std::nullopt;
  }
  return orders;
}

// Both the ground and the distance class need grade B or better. The distance bounds are
// inclusive: 1400 m is a sprint, 1401 m a mile race, and anything above 2400 m is long.
bool can_run(const AptitudeGrades& grades, const G1RaceEntry& race) {
  const i64 ground = grades[static_cast<u64>(race.ground) == kDirtGround ? kDirt : kTurf];
  const size_t distance = race.distance <= kSprintUpTo   ? kSprint
                          : race.distance <= kMileUpTo   ? kMile
                          : race.distance <= kMediumUpTo ? kMedium
                                                         : kLong;
  return ground >= kGradeB && grades[distance] >= kGradeB;
}

class PoolSearch {
 public:
  PoolSearch(const PoolSearchContext& context, std::vector<PoolCandidate> candidates, u64 size)
      : context_(context), size_(size) {
    for (PoolCandidate& candidate : candidates) {
      ids_.push_back(candidate.chara);
      index_.emplace(candidate.chara, candidate.grades);
    }
  }

  const std::vector<i64>& ids() const { return ids_; }
  const std::vector<LoopEvaluation>& best() const { return best_; }

  void search_every_pool() {
    const size_t n = ids_.size();
    // Ascending indexes into ids_, starting at 0, 1, 2 and so on, which is why ids_ needs at least
    // size_ entries.
    std::vector<size_t> positions(size_);
    std::iota(positions.begin(), positions.end(), size_t{0});
    while (true) {
      std::vector<i64> pool;
      for (const size_t position : positions) pool.push_back(ids_[position]);
      for (auto& order : loop_orders(pool)) best_list_insert(loop_evaluate(order));
      if (!next_combination(positions, n)) return;
    }
  }

  void search_random_starts() {
    u64 state = kSearchSeed;
    for (int start = 0; start < kRandomStarts; ++start) {
      LoopEvaluation current = loop_evaluate(draw_pool(state));
      // Ends because each accepted change is strictly better and the number of orders is finite.
      while (improve(current)) {
      }
      std::vector<i64> order = current.order;
      // Puts the smallest id in front, the form loop_orders uses, so 7, 3, 5 becomes 3, 5, 7 and
      // the same ring found from another start counts as a duplicate.
      std::ranges::rotate(order, std::ranges::min_element(order));
      best_list_insert(loop_evaluate(order));
    }
  }

 private:
  static bool next_combination(std::vector<size_t>& positions, size_t n) {
    const size_t k = positions.size();
    // Looks from the right for an index that can still rise, then packs the later ones right
    // behind it. With n = 5 and k = 3, 0, 3, 4 is followed by 1, 2, 3; after 2, 3, 4 nothing can
    // move.
    for (size_t index = k; index-- > 0;) {
      if (positions[index] < n - k + index) {
        ++positions[index];
        for (size_t later = index + 1; later < k; ++later)
          positions[later] = positions[later - 1] + 1;
        return true;
      }
    }
    return false;
  }

  // Every order of the pool that keeps its first member first, in lexicographic order.
  static std::vector<std::vector<i64>> loop_orders(const std::vector<i64>& pool) {
    // Must start ascending, because next_permutation reports the end when it wraps to the sorted
    // order. It does, as ids_ is ascending and positions too.
    std::vector<i64> rest(pool.begin() + 1, pool.end());
    std::vector<std::vector<i64>> orders;
    do {
      std::vector<i64> order{pool.front()};
      order.insert(order.end(), rest.begin(), rest.end());
      orders.push_back(std::move(order));
    } while (std::ranges::next_permutation(rest).found);
    return orders;
  }

  // A xorshift step. A state of zero would stay zero forever, so the seed must not be zero.
  static u64 advance(u64& state) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }

  // Redraws on a repeated id, so it would never return with fewer than size_ distinct ids.
  std::vector<i64> draw_pool(u64& state) const {
    std::vector<i64> pool;
    while (pool.size() < size_) {
      const i64 id = ids_[advance(state) % ids_.size()];
      if (std::ranges::find(pool, id) == pool.end()) pool.push_back(id);
    }
    return pool;
  }

  // One pass of the local search; whether it changed the loop.
  bool improve(LoopEvaluation& current) {
    bool changed = false;
    const auto take_if_better = [&](std::vector<i64> order) {
      LoopEvaluation candidate = loop_evaluate(order);
      if (!better(candidate, current)) return;
      current = std::move(candidate);
      changed = true;
    };
    for (size_t position = 0; position < size_; ++position) {
      for (const i64 id : ids_) {
        // Checked against the current loop each time, since an earlier replacement in this pass
        // may have brought the id in or pushed it out.
        if (std::ranges::find(current.order, id) != current.order.end()) continue;
        std::vector<i64> order = current.order;
        order[position] = id;
        take_if_better(std::move(order));
      }
      for (size_t later = position + 1; later < size_; ++later) {
        std::vector<i64> order = current.order;
        std::swap(order[position], order[later]);
        take_if_better(std::move(order));
      }
    }
    return changed;
  }

  // The cache key is the exact order, so rotations of one ring are evaluated separately.
  LoopEvaluation loop_evaluate(const std::vector<i64>& order) {
    if (const auto found = memo_.find(order); found != memo_.end()) return found->second;
    LoopEvaluation evaluation{.order = order};
    const u64 k = order.size();
    // With three members the careers judged are numbers 6, 7 and 8, counted from zero.
    for (u64 member = 0; member < k; ++member) {
      const CareerTree tree =
          loop_career_tree(order, loop_career_positions(k, kSettledCycle * k + member));
      evaluation.affinities.push_back(career_affinity(context_.relations, tree));
    }
    evaluation.weakest =
        evaluation.affinities.empty() ? 0 : std::ranges::min(evaluation.affinities);
    for (const G1RaceEntry& race : context_.g1_races) {
      const bool shared =
          std::ranges::all_of(order, [&](i64 chara) { return can_run(index_.at(chara), race); });
      if (shared) evaluation.shared_g1.push_back(race.race_id);
    }
    memo_.emplace(order, evaluation);
    return evaluation;
  }

  void best_list_insert(const LoopEvaluation& evaluation) {
    if (std::ranges::any_of(best_,
                            [&](const auto& kept) { return kept.order == evaluation.order; }))
      return;
    best_.push_back(evaluation);
    std::ranges::stable_sort(best_, best_list_before);
    // Keeps just the best, so the list holds two entries at most, during an insert.
    best_.resize(1);
  }

  // Held by reference, so the context must outlive the search.
  const PoolSearchContext& context_;
  u64 size_;
  std::vector<i64> ids_;
  std::map<i64, AptitudeGrades> index_;
  std::map<std::vector<i64>, LoopEvaluation> memo_;
  std::vector<LoopEvaluation> best_;
};

std::vector<PoolCandidate> fitting_candidates(const PoolSearchContext& context) {
  std::vector<PoolCandidate> kept;
  // The style is an offset from kFront, so the style grades must follow kFront in the order of
  // CastStyle.
  const size_t style = kFront + static_cast<size_t>(context.style);
  for (const PoolCandidate& candidate : context.candidates) {
    if (candidate.grades[style] >= context.min_style_grade &&
        context.relations.relation_types_by_chara.contains(candidate.chara)) {
      kept.push_back(candidate);
    }
  }
  // unique drops only neighbouring repeats, hence the sort; being stable, it keeps the first entry
  // given for a character.
  std::ranges::stable_sort(kept, {}, &PoolCandidate::chara);
  const auto [first, last] = std::ranges::unique(kept, {}, &PoolCandidate::chara);
  kept.erase(first, last);
  return kept;
}

DynValue loop_result(const LoopEvaluation& loop, const PoolSearchContext& context) {
  DynArray names;
  for (const i64 chara : loop.order) names.push_back(voz_name(context.names, chara));
  return DynObject{{"members", std::move(names)},
                   {"charas", loop.order},
                   {"weakest", loop.weakest},
                   {"symbol", affinity_mark(loop.weakest)},
                   {"shared_g1", context.g1_known ? DynValue(loop.shared_g1.size()) : DynValue()}};
}

}  // namespace

std::optional<DynValue> pool_search(PoolSearchContext& context, u64 size) {
  const auto set_note = [&](std::string note) {
    if (size == kLargestLoop || context.note.empty()) context.note = std::move(note);
  };
  std::vector<PoolCandidate> candidates = fitting_candidates(context);
  if (candidates.size() < size || size < kSmallestLoop || size > kLargestLoop) {
    // At size 5 this clears a note left by another size; at other sizes it leaves an existing note
    // alone.
    set_note("");
    return std::nullopt;
  }
  // Counted before the candidates are moved into the search. No value means the count overflowed,
  // which leads to the random starts.
  const auto orders = order_count(candidates.size(), size);
  PoolSearch search(context, std::move(candidates), size);
  if (orders && *orders <= kMostExhaustiveOrders) {
    search.search_every_pool();
    set_note(fmt::format("Every possible pool was checked ({}).", *orders));
  } else {
    search.search_random_starts();
    set_note(fmt::format(
        "Searched from {} random starting pools (too many owned razo to check every pool).",
        kRandomStarts));
  }
  if (search.best().empty()) return std::nullopt;
  return loop_result(search.best().front(), context);
}

// The map iterates by ascending id, which gives the order that PoolSearchContext asks for.
std::vector<PoolCandidate> pool_candidates(const std::map<i64, CharaGroup>& groups) {
  std::vector<PoolCandidate> candidates;
  for (const auto& [chara, group] : groups) {
    if (group.aptitudes) candidates.push_back({chara, *group.aptitudes});
  }
  return candidates;
}

}  // namespace velmor::roster
