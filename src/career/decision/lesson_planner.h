// What the turn step asks of the Grand Live lesson board.
#pragma once

#include <optional>
#include <string>

#include "core/value/dyn_value.h"

namespace velmor::career {

struct StrategyContext;

struct SquareChoice {
  std::string square_id;
  std::string reason;
  bool adds_song = false;
  i64 energy = 0;  // that it restores
};

// One per Grand Live career: it holds the song tables and what it has learned of the board.
class LessonPlanner {
 public:
  virtual ~LessonPlanner() = default;

  // The square to take now; nothing when none is worth its tokens.
  virtual std::optional<SquareChoice> next_lesson(const StrategyContext& context,
                                                  const DynValue& data, const DynValue& preset) = 0;
  // The new songs that make a live a great success.
  virtual i64 hype_target() const = 0;
};

}  // namespace velmor::career
