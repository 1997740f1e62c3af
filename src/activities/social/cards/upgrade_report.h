// What the run that upgrades every card tells the user: a log line per failed request, the work
// it did not send, and one summary that becomes the action's result.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "activities/social/queue/social_visit_context.h"

namespace velmor::activities {

inline constexpr std::string_view kUpgradeAllLabel = "Uncap + level up all";

// One card that the plan touches, in plan order.
struct UpgradeWorkItem {
  i64 card_id = 0;
  i64 rarity = 0;
  i64 limit_break = 0;
  i64 limit_breaks_to_do = 0;
  i64 level = 0;
  i64 planned_level = 0;
  i64 level_cap = 0;  // After the planned limit breaks.
  i64 planned_points = 0;
  i64 planned_money = 0;
};

struct UpgradeSummary {
  std::vector<std::string> uncapped;  // "A (limit break 1 -> 3)"
  std::vector<std::string> levelled;  // "A (Lv30 -> Lv45)"
  std::vector<std::string> not_sent;
  std::optional<std::string> levelling_stopped_at;  // "A (Lv40/45)"
  std::optional<std::string> refusal;
  i64 points_spent = 0;
  i64 money_spent = 0;
};

// The first eight names, and " and <n> more".
std::string card_names_text(const std::vector<std::string>& names);

// "A (limit break 1 -> 3 + Lv30 -> Lv45)": what remains of a card's planned work, from the limit
// break it reached. Nothing when no work remains.
std::optional<std::string> upgrade_remaining_text(std::string_view name,
                                                  const UpgradeWorkItem& item,
                                                  i64 limit_break_reached);

void upgrade_failure_log(const LevelledSink& log, i64 card_id, std::string_view step,
                         const Error& failure);

std::string upgrade_summary_text(const UpgradeSummary& summary, i64 still_below_cap);

}  // namespace velmor::activities
