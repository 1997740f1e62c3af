// What the turn step asks of the Grand Live lesson board.
#pragma once

#include <optional>
#include <string>

#include "core/value/dyn_value.h"

namespace velmor::career {

struct StrategyContext;

// One per Grand Live career: it holds the song tables and what it has learned of the board.
class LessonPlanner {
 public:
  virtual ~LessonPlanner() = default;

  // Why the lesson that it would take now is worth taking; nothing when it would take none.
  virtual std::optional<std::string> first_lesson(const StrategyContext& context,
                                                  const DynValue& data, const DynValue& preset) = 0;
};

}  // namespace velmor::career
