// The decisions that GM-24 is asked first in a Grand Masters career: the turn's command, the
// goddess's wisdom and the race of a free turn. What it passes on goes to today's engine.
#include <fmt/core.h>

#include <algorithm>

#include "core/log/log.h"
#include "engines/hooks/engine_hooks.h"

namespace velmor::engines {
namespace {

constexpr Logger kLog("learned_v2");
// A command that only the game's own flow may send.
constexpr i64 kNotTheModelsCommand = 401;

}  // namespace

// Asks GM-24 first and the career's learned player second. An error, a pass or a refused pick
// leaves the switch with break and so reaches the player; without a player the answer is none.
std::optional<career::EnginePick> LearnedEngineHooks::turn_command(
    const DynValue& state, std::span<const i64> excluded_ids) {
  if (const std::shared_ptr<Gm24Model> model = gm24_model()) {
    gm24_career_note(*model);
    const Gm24Answer answer = gm24_evaluate(*model, Gm24Phase::Turn, state, excluded_ids);
    const std::string label = model->label();
    switch (answer.kind) {
      case Gm24Answer::Kind::Error:
        kLog.warn("{}: {}; today's engine decides this turn", label, answer.line);
        break;
      case Gm24Answer::Kind::Pass:
        kLog.info("{}: {}; today's engine decides this turn", label, answer.line);
        break;
      case Gm24Answer::Kind::Pick:
        // The exclusions were given to the model too, but its pick is tested again here. With 101
        // excluded, a pick of 101 is dropped just like a pick of 401.
        if (answer.id == kNotTheModelsCommand || std::ranges::count(excluded_ids, answer.id) > 0) {
          kLog.info("{}: command {} is not the model's to send; today's engine decides", label,
                    answer.id);
          break;
        }
        // gm24_decision_summary() writes this marker, so full summaries are logged and shorter
        // lines are left to the caller.
        if (answer.line.find("; options ") != std::string::npos) kLog.info("{}", answer.line);
        return career::EnginePick{answer.id, answer.line};
    }
  }
  const auto player = career_player(state);
  return player ? player->decide_turn(state, excluded_ids) : std::nullopt;
}

std::optional<career::WisdomPick> LearnedEngineHooks::goddess_wisdom(const DynValue& state) {
  if (const std::shared_ptr<Gm24Model> model = gm24_model()) {
    gm24_career_note(*model);
    const Gm24Answer answer = gm24_evaluate(*model, Gm24Phase::Wisdom, state, {});
    const std::string label = model->label();
    // Id 1 gives true and any other id gives false. Both are decisions, so the learned player is
    // not asked after either.
    if (answer.kind == Gm24Answer::Kind::Pick)
      return career::WisdomPick{answer.id == 1, answer.line};
    if (answer.kind == Gm24Answer::Kind::Pass) {
      kLog.info("{} (wisdom): {}; today's engine decides", label, answer.line);
    } else {
      kLog.warn("{} (wisdom): {}; today's engine decides this turn", label, answer.line);
    }
  }
  const auto player = career_player(state);
  if (!player) return std::nullopt;
  // The learned player answers through its purchase pick: Buy gives true with its reason, Decline
  // gives false with a fixed text, and NoOpinion leaves the choice to the caller.
  const career::PurchasePick pick = player->pick_purchase(state);
  switch (pick.verdict) {
    case career::PurchasePick::Verdict::NoOpinion: return std::nullopt;
    case career::PurchasePick::Verdict::Decline:
      return career::WisdomPick{
          false, fmt::format("{}: learned engine keeps the goddess", engine_->display_name())};
    case career::PurchasePick::Verdict::Buy: return career::WisdomPick{true, pick.reason};
  }
  // Reached only by a verdict outside the three cases, since each of them returns.
  return std::nullopt;
}

// Unlike the other two decisions, this one does not ask the career's learned player: without a
// pick from GM-24 it returns none. Errors and passes share one log line.
std::optional<career::EnginePick> LearnedEngineHooks::race_pick(const DynValue& state,
                                                                std::span<const i64> excluded_ids) {
  const std::shared_ptr<Gm24Model> model = gm24_model();
  if (!model) return std::nullopt;
  gm24_career_note(*model);
  const Gm24Answer answer = gm24_evaluate(*model, Gm24Phase::Race, state, excluded_ids);
  if (answer.kind == Gm24Answer::Kind::Pick) return career::EnginePick{answer.id, answer.line};
  kLog.info("{} (race): {}; today's engine decides this turn", model->label(), answer.line);
  return std::nullopt;
}

}  // namespace velmor::engines
