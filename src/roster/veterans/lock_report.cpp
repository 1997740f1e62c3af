/*
 * Turns the report of a lock run into one log line, with a count for each outcome that occurred.
 */
#include "roster/veterans/lock_report.h"

#include <fmt/core.h>

#include "core/text/text.h"

namespace velmor::roster {

std::optional<std::string> veteran_lock_summary(const VeteranLockReport& report,
                                                std::string_view safe_point) {
  std::vector<std::string> parts;
  const auto tell = [&](const std::vector<i64>& veterans, std::string_view fate) {
    // Empty groups add nothing, so a run without results leaves `parts` empty and yields no line.
    if (!veterans.empty()) parts.push_back(fmt::format("{} {}", veterans.size(), fate));
  };
  const std::string notes =
      report.waiting_notes.empty() ? "" : fmt::format(" ({})", join(report.waiting_notes, "; "));

  tell(report.locked, "protected (locked)");
  tell(report.unlocked, "unlocked");
  tell(report.gone, "no longer on the account");
  // The notes explain only the waiting group: one veteran with the note "lock not confirmed"
  // begins "1 still waiting (lock not confirmed)".
  tell(report.waiting, "still waiting" + notes +
                           " - tried again at the next safe point, and protected from every delete "
                           "until then");
  if (parts.empty()) return std::nullopt;
  return fmt::format("[VETERAN-LOCK] Queued locks after {}: {}.", safe_point, join(parts, ", "));
}

}  // namespace velmor::roster
