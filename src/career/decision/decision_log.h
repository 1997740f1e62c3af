// The lines in which the strategy explains itself, above all the "--> BOT DECISION" of each turn.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/log/log.h"
#include "core/value/dyn_value.h"

namespace velmor::career {

inline constexpr Logger kScoringLog("scoring");

class DecisionLog {
 public:
  // A quiet log writes nothing, so that a turn that is asked for twice is explained once.
  explicit DecisionLog(bool quiet) : quiet_(quiet) {}

  void line(std::string_view text) const;
  // "--> BOT DECISION (<source>): <text>"; an empty source is left out.
  void decision(std::string_view source, std::string_view text);

  // Keeps decisions back while an engine may still overrule them, until one of the next two.
  void hold_decisions() { holding_ = true; }
  void release_decisions();
  void overrule_decisions(std::string_view engine, const DynValue& command,
                          std::string_view reason);

 private:
  bool quiet_;
  bool holding_ = false;
  std::vector<std::string> held_;
};

}  // namespace velmor::career
