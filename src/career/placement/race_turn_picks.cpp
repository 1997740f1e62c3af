#include "career/placement/race_turn_picks.h"

#include <algorithm>
#include <compare>
#include <optional>
#include <utility>
#include <vector>

namespace velmor::career {
namespace {

// More than the values of any plan add up to, so one more G1 outweighs every other difference.
constexpr std::int64_t kG1Bonus = std::int64_t{1} << 40;
constexpr std::int64_t kLongRun = 3;

// The turns chosen so far, ascending, and what they are worth.
struct Selection {
  std::int64_t score = 0;
  std::vector<std::int64_t> turns;

  Selection with(std::int64_t turn, std::int64_t value) const {
    Selection next = *this;
    next.score += value;
    next.turns.push_back(turn);
    return next;
  }
};

// The run of consecutive races that ends on the current turn.
struct Run {
  std::int64_t length = 0;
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
std::set<std::int64_t> best_selection(const std::set<std::int64_t>& turns, Better better,
                                      Advance advance) {
  BestPerRun current(better);
  std::optional<std::int64_t> previous;
  for (const std::int64_t turn : turns) {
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

std::set<std::int64_t> pick_race_turns_g1_first(
    const std::map<std::int64_t, bool>& forced,
    const std::map<std::int64_t, CandidateRace>& candidates) {
  std::set<std::int64_t> turns;
  for (const auto& [turn, g1] : forced) turns.insert(turn);
  for (const auto& [turn, race] : candidates) turns.insert(turn);

  return best_selection(
      turns, more_races_then_earlier,
      [&](std::int64_t turn, const Run& run, const Selection& selection, BestPerRun& next) {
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

std::set<std::int64_t> pick_race_turns_capped(
    const std::set<std::int64_t>& forced, const std::map<std::int64_t, std::int64_t>& candidates,
    std::int64_t cap) {
  std::set<std::int64_t> turns = forced;
  for (const auto& [turn, value] : candidates) turns.insert(turn);

  return best_selection(
      turns, earlier_then_more_races,
      [&](std::int64_t turn, const Run& run, const Selection& selection, BestPerRun& next) {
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
