#include "career/decision/decision_log.h"

#include <utility>

#include "career/state/commands.h"
#include "core/text/text.h"

namespace velmor::career {
namespace {

constexpr std::string_view kDecisionMark = "--> BOT DECISION";

// The command, and the engine's reason without the command's name at its head.
std::string engine_decision_text(const DynValue& command, std::string_view reason) {
  const std::string label = command_label(command);
  if (reason.starts_with(label)) reason.remove_prefix(label.size());
  reason = str_trim(reason);
  if (reason.empty()) return label;
  if (reason.starts_with('(')) return fmt::format("{} {}", label, reason);
  return fmt::format("{} [{}]", label, reason);
}

}  // namespace

void DecisionLog::line(std::string_view text) const {
  if (!quiet_) kScoringLog.info("{}", text);
}

void DecisionLog::decision(std::string_view source, std::string_view text) {
  if (quiet_) return;
  std::string rest =
      source.empty() ? fmt::format(": {}", text) : fmt::format(" ({}): {}", source, text);
  if (holding_) {
    held_.push_back(std::move(rest));
  } else {
    kScoringLog.info("{}{}", kDecisionMark, rest);
  }
}

void DecisionLog::release_decisions() {
  holding_ = false;
  for (const std::string& rest : std::exchange(held_, {})) {
    kScoringLog.info("{}{}", kDecisionMark, rest);
  }
}

void DecisionLog::overrule_decisions(std::string_view engine, const DynValue& command,
                                     std::string_view reason) {
  // A learned engine may begin with its name and model, as in "Learned engine [tuned]: ...".
  constexpr std::string_view kEndOfModel = "]: ";
  const size_t end = reason.find(kEndOfModel);
  if (end != std::string_view::npos && reason.starts_with(engine)) {
    engine = reason.substr(0, end + 1);
    reason.remove_prefix(end + kEndOfModel.size());
  }
  holding_ = false;
  decision(engine, engine_decision_text(command, reason));
  for (const std::string& rest : std::exchange(held_, {})) {
    kScoringLog.debug("    (not used) {}", py_lstrip(rest));
  }
}

}  // namespace velmor::career
