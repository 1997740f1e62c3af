/*
 * Builds the log line piece by piece: the trainee, then the parents in the form that fits the
 * pick, the reason, anything skipped and a closing full stop.
 */
#include "roster/looping/pool_pick_line.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/text/text.h"

namespace velmor::roster {
namespace {

// Searches the list on each call; an id that is not in it shows as "card 0" in the line.
i64 card_of(const std::vector<VeteranCard>& veterans, i64 id) {
  const auto found = std::ranges::find(veterans, id, &VeteranCard::id);
  return found == veterans.end() ? 0 : found->card_id;
}

}  // namespace

std::string pool_loop_pick_line(std::string_view trainee_name, i64 card_id,
                                const SuccessionPick& pick,
                                const std::vector<VeteranCard>& veterans) {
  std::string line = fmt::format("[LOOP] Pool loop - {} (card {})", trainee_name, card_id);
  if (const auto* pair = std::get_if<OwnPair>(&pick.parents)) {
    line += fmt::format(": parents #{} (card {}) + #{} (card {}) - {}", pair->first,
                        card_of(veterans, pair->first), pair->second,
                        card_of(veterans, pair->second), pick.reason);
  } else if (const auto* own = std::get_if<OwnAndBorrowed>(&pick.parents)) {
    line += fmt::format(": parents #{} (card {}) + borrowed - {}", own->own,
                        card_of(veterans, own->own), pick.reason);
  } else {
    // A pick with neither kind of pair has no parents to name, so the reason alone explains it.
    line += ": " + pick.reason;
  }
  if (!pick.skipped.empty()) line += "; skipped " + join(pick.skipped, ", ");
  // The reason may bring its own full stop, which must not be doubled.
  if (!line.ends_with('.')) line += '.';
  return line;
}

}  // namespace velmor::roster
