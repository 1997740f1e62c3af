// What an Independent Training run starts from, as the dashboard hands it to the runner: the
// preset, the run settings, the first session's setup, and two hooks through which the runner
// reaches back into the program for a later session's setup and after each finished career.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/value/dyn_value.h"

namespace velmor::activities {

// What the session builder made of the account's Training tab selection or stored run request.
struct ItSetupOutcome {
  enum class Kind { Setup, Refused, Nothing, Failed };
  Kind kind = Kind::Nothing;
  DynValue setup;          // Setup: the prepared start
  DynValue refused_reply;  // Refused: a reply for the dashboard
  std::string error_text;  // Failed
};

struct ItRunSpec {
  std::string preset_name;
  DynValue settings = DynObject{};
  std::optional<DynValue> setup;
  // A fresh setup for a later session.
  std::function<ItSetupOutcome()> setup_hook;
  // Bookkeeping after each finished career; the error text when it failed.
  std::function<std::optional<std::string>(const DynValue& info)> finish_hook;
  i64 max_sessions = 0;  // 0: no limit
};

}  // namespace velmor::activities
