// How a step of the career start ends it with an answer, and where the steps talk.
#pragma once

#include <string>

#include "core/log/log.h"
#include "core/value/refusal.h"
#include "core/value/value.h"

namespace velmor::career {

inline constexpr Logger kConsoleLog("console");

// A log line for the operations that take a LineSink.
inline void console_line(std::string_view line) { kConsoleLog.info("{}", line); }

// career_start answers it to its caller. Its message is the answer's "detail".
class StartRefusal : public Error {
 public:
  explicit StartRefusal(const std::string& detail, const DynObject& further_members = {})
      : Error("StartRefusal", detail), answer_(refusal_reply(detail)) {
    answer_.update(further_members);
  }

  const DynObject& answer() const { return answer_; }

 private:
  DynObject answer_;
};

}  // namespace velmor::career
