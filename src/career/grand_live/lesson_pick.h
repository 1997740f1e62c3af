// Which lesson of Grand Live to take next: a learned player is asked first, then the engine's
// rules, and where neither has an opinion the plain choice decides.
#pragma once

#include <memory>
#include <set>

#include "career/grand_live/lesson_board.h"

namespace velmor::career {

class GrandLivePlanner final : public LessonPlanner {
 public:
  explicit GrandLivePlanner(SongTierTable table) : table_(std::move(table)) {}

  std::optional<SquareChoice> next_lesson(const StrategyContext& context, const DynValue& data,
                                          const DynValue& preset) override;
  i64 hype_target() const override { return table_.hype_target; }

 private:
  Squares payable_squares(const GrandLiveTurnState& state);

  SongTierTable table_;
  std::set<std::string> unlisted_square_ids_;  // each is warned of once
};

// For a career's StrategyContext, with the tables of the data folder under `base`.
std::shared_ptr<LessonPlanner> grand_live_planner_load(const std::filesystem::path& base);

}  // namespace velmor::career
