/*
 * Puts a finished choice of parents into one log line and decides nothing itself. loop_pick_line
 * starts with mode and trainee, lets PickBody add the part that depends on the kind of parents,
 * then appends the optional remarks. latest_veterans_rule words the three outcomes of the start
 * rule: no list, no pair, or a pair with a note on what changed.
 */
#include "roster/succession/pick_lines.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/text/text.h"

namespace velmor::roster {
namespace {

// A missing list or an unknown id shows as card 0, so the line can still be written.
i64 card_in(const std::vector<VeteranCard>* veterans, i64 id) {
  if (!veterans) return 0;
  const auto found = std::ranges::find(*veterans, id, &VeteranCard::id);
  return found == veterans->end() ? 0 : found->card_id;
}

// The order of the two parents does not matter: 12 + 34 equals 34 + 12.
bool same_pair(std::pair<i64, i64> a, std::pair<i64, i64> b) {
  return a == b || a == std::pair{b.second, b.first};
}

// Visitor with one overload for each kind of parents; a new kind needs its own or std::visit will
// not compile. It appends to the caller's string through the reference, and leaves out the closing
// full stop, which loop_pick_line adds last.
struct PickBody {
  std::string& line;
  const std::vector<VeteranCard>* veterans;
  const SuccessionPick& pick;

  void operator()(const OwnPair& pair) const {
    line += fmt::format(": parents #{} (card {}) + #{} (card {}) - {}", pair.first,
                        card_in(veterans, pair.first), pair.second, card_in(veterans, pair.second),
                        pick.reason);
  }
  void operator()(const OwnAndBorrowed& parents) const {
    line += fmt::format(": parents #{} (card {}) + borrowed - {}", parents.own,
                        card_in(veterans, parents.own), pick.reason);
  }
  void operator()(const SetupParents&) const { line += ": " + pick.reason; }
  void operator()(const LoopingPaused&) const { line += ": " + pick.reason; }
};

// " (was 12 + 34; #12 no longer on the account; borrowed parent dropped)"
std::string setup_change_note(const LatestRuleStart& start,
                              const std::vector<VeteranCard>& veterans, const LatestPair& pair) {
  // No note when the set-up already had these two, in either order.
  if (same_pair({pair.first, pair.second}, {start.setup_parent_1, start.setup_parent_2})) return "";
  std::vector<std::string> gone;
  for (const i64 parent : {start.setup_parent_1, start.setup_parent_2}) {
    // An id of 0 or less stands for no own parent and is not reported as gone.
    if (parent > 0 && std::ranges::find(veterans, parent, &VeteranCard::id) == veterans.end()) {
      gone.push_back(fmt::format("#{}", parent));
    }
  }
  std::string note = fmt::format(" (was {} + {}", start.setup_parent_1, start.setup_parent_2);
  if (!gone.empty()) note += fmt::format("; {} no longer on the account", join(gone, ", "));
  if (start.borrowed_dropped) note += "; borrowed parent dropped";
  return note + ")";
}

}  // namespace

std::string loop_pick_line(std::string_view trainee_name, const SuccessionPickInput& input,
                           const SuccessionPick& pick) {
  const std::vector<VeteranCard>* veterans = input.veterans ? &input.veterans->cards : nullptr;
  std::string line = fmt::format("[LOOP] {} - {} (card {})", looping_mode_label(pick.mode),
                                 trainee_name, input.card_id);
  std::visit(PickBody{line, veterans, pick}, pick.parents);

  // The reason made by latest_pair_phrase may already name the skipped veterans; the search for
  // its opening words keeps them from appearing twice.
  if (!pick.skipped.empty() && !contains(pick.reason, "; skipped "))
    line += skipped_part(pick.skipped);
  // Affinity is shown only when the pick names at least one own parent; the Setup's parents and a
  // pause go without it.
  const bool own_parent = std::holds_alternative<OwnPair>(pick.parents) ||
                          std::holds_alternative<OwnAndBorrowed>(pick.parents);
  if (own_parent && pick.affinity) {
    line += fmt::format("; affinity {} {}", *pick.affinity, affinity_mark(*pick.affinity));
  }
  const auto* pair = std::get_if<OwnPair>(&pick.parents);
  // Only a pair of two own veterans is compared with the last career, since a borrowed parent has
  // no id in the pick.
  if (pair && input.last_parents && same_pair({pair->first, pair->second}, *input.last_parents)) {
    line += "; same pair as the last career";
  }
  return line + ".";
}

std::string latest_veterans_rule(const LatestRuleStart& start,
                                 const std::vector<VeteranCard>* veterans,
                                 const std::optional<LatestPair>& pair) {
  // Must come first, because the branches below read the list.
  if (!veterans) {
    return fmt::format(
        "[PARENTS] Latest-veterans rule: the account's veteran list could not be read - keeping "
        "the set-up's parents {} + {} this start.",
        start.setup_parent_1, start.setup_parent_2);
  }
  if (!pair) {
    return fmt::format(
        "[PARENTS] Latest-veterans rule: no two of the account's {} own veterans pass the start "
        "rules for card {} - keeping the set-up's parents {} + {}.",
        veterans->size(), start.card_id, start.setup_parent_1, start.setup_parent_2);
  }
  // The change note is empty when the pair matches the set-up, so the full stop then follows the
  // phrase directly.
  return fmt::format("[PARENTS] {} (card {}): parents #{} (card {}) + #{} (card {}) - {}{}.",
                     start.name, start.card_id, pair->first, card_in(veterans, pair->first),
                     pair->second, card_in(veterans, pair->second),
                     latest_pair_phrase(*veterans, *pair),
                     setup_change_note(start, *veterans, *pair));
}

}  // namespace velmor::roster
