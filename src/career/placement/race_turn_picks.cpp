#include "career/placement/race_turn_picks.h"

#include <algorithm>
#include <compare>
#include <optional>
#include <utility>
#include <vector>

namespace velmor::career {
namespace {

// More than the values of any plan add up to, so one more G1 outweighs every other difference.
constexpr i64 kG1Bonus = i64{1} << 40;
constexpr i64 kLongRun = 3;

// The turns chosen so far, ascending, and what they are worth.
struct Selection {
  i64 score = 0;
  std::vector<i64> turns;

  Selection with(i64 turn, i64 value) const {
    Selection next = *this;
    next.score += value;
    next.turns.push_back(turn);
    return next;
  }
};

// The run of consecutive races that ends on the current turn.
struct Run {
  i64 length = 0;
  bool all_g1 = true;
  bool has_pick = false;

  auto operator<=>(const Run&) const = default;
};

using Better = bool (*)(const Selection&, const Selection&);

// Only the run it ends in limits how a selection can go on, so one selection per run is enough.
class BestPerRun {
 public:
  explicit BestPerRun(Better better) : better_(better) {}

  void offer(const Run& run, const Selection& selection) {
    auto [slot, added] = states_.try_emplace(run, selection);
    if (!added && better_(selection, slot->second)) slot->second = selection;
  }

  Selection best() const {
    const Selection* best = nullptr;
    for (const auto& [run, selection] : states_) {
      if (!best || better_(selection, *best)) best = &selection;
    }
    return best ? *best : Selection{};
  }

  const std::map<Run, Selection>& states() const { return states_; }

 private:
  Better better_;
  std::map<Run, Selection> states_;
};

// Walks the turns of both inputs in order. `advance` offers the successors of one state on one
// turn; a turn that neither input names is a break that ends every run.
template <typename Advance>
std::set<i64> best_selection(const std::set<i64>& turns, Better better, Advance advance) {
  BestPerRun current(better);
  std::optional<i64> previous;
  for (const i64 turn : turns) {
    if (previous != turn - 1) {
      const Selection so_far = current.best();
      current = BestPerRun(better);
      current.offer(Run{}, so_far);
    }
    BestPerRun next(better);
    for (const auto& [run, selection] : current.states()) advance(turn, run, selection, next);
    current = std::move(next);
    previous = turn;
  }
  const Selection best = current.best();
  return {best.turns.begin(), best.turns.end()};
}

bool more_races_then_earlier(const Selection& a, const Selection& b) {
  if (a.score != b.score) return a.score > b.score;
  if (a.turns.size() != b.turns.size()) return a.turns.size() > b.turns.size();
  return a.turns < b.turns;
}

bool earlier_then_more_races(const Selection& a, const Selection& b) {
  if (a.score != b.score) return a.score > b.score;
  const auto [in_a, in_b] = std::ranges::mismatch(a.turns, b.turns);
  if (in_a == a.turns.end()) return false;
  return in_b == b.turns.end() || *in_a < *in_b;
}

Run extended(const Run& run, bool g1, bool picked) {
  return {.length = std::min(run.length + 1, kLongRun),
          .all_g1 = run.all_g1 && g1,
          .has_pick = run.has_pick || picked};
}

bool is_allowed(const Run& run) { return run.length < kLongRun || run.all_g1 || !run.has_pick; }

}  // namespace

std::set<i64> pick_race_turns_g1_first(const std::map<i64, bool>& forced,
                                       const std::map<i64, CandidateRace>& candidates) {
  std::set<i64> turns;
  for (const auto& [turn, g1] : forced) turns.insert(turn);
  for (const auto& [turn, race] : candidates) turns.insert(turn);

  return best_selection(
      turns, more_races_then_earlier,
      [&](i64 turn, const Run& run, const Selection& selection, BestPerRun& next) {
        if (const auto fixed = forced.find(turn); fixed != forced.end()) {
          const Run raced = extended(run, fixed->second, false);
          if (is_allowed(raced)) next.offer(raced, selection);
          return;
        }
        next.offer(Run{}, selection);
        const CandidateRace& race = candidates.at(turn);
        const Run raced = extended(run, race.g1, true);
        if (is_allowed(raced)) {
          next.offer(raced, selection.with(turn, race.value + (race.g1 ? kG1Bonus : 0)));
        }
      });
}

std::set<i64> pick_race_turns_capped(const std::set<i64>& forced,
                                     const std::map<i64, i64>& candidates, i64 cap) {
  std::set<i64> turns = forced;
  for (const auto& [turn, value] : candidates) turns.insert(turn);

  return best_selection(
      turns, earlier_then_more_races,
      [&](i64 turn, const Run& run, const Selection& selection, BestPerRun& next) {
        const bool has_room = run.length < cap;
        if (forced.contains(turn)) {
          if (has_room || !run.has_pick) {
            next.offer({.length = run.length + 1, .has_pick = run.has_pick}, selection);
          }
          return;
        }
        next.offer(Run{}, selection);
        if (has_room) {
          next.offer({.length = run.length + 1, .has_pick = true},
                     selection.with(turn, candidates.at(turn)));
        }
      });
}

}  // namespace velmor::career
