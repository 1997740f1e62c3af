/*
 * Turns the state of an upgrade run into text for the user and decides nothing about the run
 * itself. The builders collect the parts that apply and join them, so a part with nothing to tell
 * leaves no trace. In the summary, card names arrive already formatted and are only counted,
 * shortened and joined.
 */
#include "activities/social/cards/upgrade_report.h"

#include "core/text/numbers.h"
#include "core/value/value.h"
#include "game/api/game_error.h"

namespace velmor::activities {
namespace {

constexpr size_t kNamesShown = 8;

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string text;
  for (const std::string& part : parts) {
    if (!text.empty()) text += separator;
    text += part;
  }
  return text;
}

// A number appears only for the four listed types, and only when the error carries one; other
// errors, including those not from the game API, read "no code".
std::string failure_code_text(const Error& failure) {
  const auto* game_failure = dynamic_cast<const game::GameApiError*>(&failure);
  if (!game_failure || !game_failure->code()) return "no code";
  using Type = game::GameApiError::Type;
  switch (game_failure->type()) {
    case Type::EdgeBlocked:
    case Type::ApiError:
    case Type::TransportRejected:
    case Type::AuthError: return std::to_string(*game_failure->code());
    default: return "no code";
  }
}

}  // namespace

std::string card_names_text(const std::vector<std::string>& names) {
  const size_t shown = std::min(names.size(), kNamesShown);
  std::string text =
      joined({names.begin(), names.begin() + static_cast<std::ptrdiff_t>(shown)}, ", ");
  // Ten names show eight and " and 2 more"; eight show no tail.
  if (names.size() > shown) text += fmt::format(" and {} more", names.size() - shown);
  return text;
}

std::optional<std::string> upgrade_remaining_text(std::string_view name,
                                                  const UpgradeWorkItem& item,
                                                  i64 limit_break_reached) {
  std::vector<std::string> parts;
  // The goal does not move with what has been reached: limit break 1 with 2 to do plans 3, and
  // with 2 reached the text is "limit break 2 -> 3". The level part has no such argument and
  // starts from item.level as it is at the call.
  const i64 planned_break = item.limit_break + item.limit_breaks_to_do;
  if (limit_break_reached < planned_break) {
    parts.push_back(fmt::format("limit break {} -> {}", limit_break_reached, planned_break));
  }
  if (item.level < item.planned_level) {
    parts.push_back(fmt::format("Lv{} -> Lv{}", item.level, item.planned_level));
  }
  if (parts.empty()) return std::nullopt;
  return fmt::format("{} ({})", name, joined(parts, " + "));
}

// Writes the line only; ending the run is left to the caller.
void upgrade_failure_log(const LevelledSink& log, i64 card_id, std::string_view step,
                         const Error& failure) {
  log("warning", fmt::format("{}: card {} {} FAILED ({}) - nothing more is sent", kUpgradeAllLabel,
                             card_id, step, failure_code_text(failure)));
}

std::string upgrade_summary_text(const UpgradeSummary& summary, i64 still_below_cap) {
  std::vector<std::string> parts;
  if (!summary.uncapped.empty()) {
    parts.push_back(
        fmt::format("uncapped {}: {}", summary.uncapped.size(), card_names_text(summary.uncapped)));
  }
  if (!summary.levelled.empty()) {
    parts.push_back(fmt::format("levelled {}: {} ({} Support Points + {} Monies)",
                                summary.levelled.size(), card_names_text(summary.levelled),
                                with_thousands(summary.points_spent),
                                with_thousands(summary.money_spent)));
  }
  if (summary.levelling_stopped_at) {
    parts.push_back(
        fmt::format("levelling stopped at {} - not enough Support Points / Monies for its cap",
                    *summary.levelling_stopped_at));
  }
  if (still_below_cap != 0) {
    parts.push_back(fmt::format("{} {} still below the level cap", still_below_cap,
                                still_below_cap == 1 ? "card is" : "cards are"));
  }
  if (summary.refusal) parts.push_back("refused - " + *summary.refusal);
  // "nothing changed" needs every part to be missing; unsent work alone still gets a text. The
  // reason given for it depends on refusal, so a run ended by a refusal must have that set before
  // this call.
  if (summary.not_sent.empty()) return parts.empty() ? "nothing changed" : joined(parts, "; ");
  parts.push_back(fmt::format("not sent ({}): {}",
                              summary.refusal ? "after the refusal" : "the run was stopped",
                              card_names_text(summary.not_sent)));
  return joined(parts, "; ");
}

}  // namespace velmor::activities
