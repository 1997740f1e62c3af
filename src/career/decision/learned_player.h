// How a career consults a learned engine. A career without one plays by the rules, as does any
// question to which the engine has no answer.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "core/value/dyn_value.h"
#include "roster/skill_purchase/skill_buyer_maker.h"

namespace velmor::career {

// A command id, an option number or a race's program id, with the line that explains it.
struct EnginePick {
  i64 id = 0;
  std::string reason;
};

struct PurchasePick {
  enum class Verdict : u8 { NoOpinion, Decline, Buy };

  Verdict verdict = Verdict::NoOpinion;
  std::string choice_id = {};
  std::string reason = {};
};

// Whether to use the goddess wisdom that the trainee holds, or to keep it.
struct WisdomPick {
  bool use = false;
  std::string reason;
};

// The learned player of a Grand Live career.
class LearnedPlayer {
 public:
  virtual ~LearnedPlayer() = default;

  // At every career start, before anything else is asked.
  virtual void career_begin() = 0;

  virtual std::optional<EnginePick> decide_turn(const DynValue& data,
                                                std::span<const i64> excluded_ids) = 0;
  virtual PurchasePick pick_purchase(const DynValue& data) = 0;
  virtual std::optional<EnginePick> choose_event_option(const DynValue& state,
                                                        const DynValue& reward_rows,
                                                        std::optional<i64> trained_command) = 0;
};

// The learned engine of a Grand Masters career. It sees the command list as the game sent it.
class EngineHooks {
 public:
  virtual ~EngineHooks() = default;

  // At the start of a Grand Masters career.
  virtual void career_begin() = 0;
  // Whether the engine can plan this career's skill purchases.
  virtual bool skill_plan_ready() = 0;

  virtual std::optional<EnginePick> turn_command(const DynValue& data,
                                                 std::span<const i64> excluded_ids) = 0;
  virtual std::optional<WisdomPick> goddess_wisdom(const DynValue& data) = 0;
  // A race that is run for a fan goal says "[fan goal]" in its reason.
  virtual std::optional<EnginePick> race_pick(const DynValue& data,
                                              std::span<const i64> excluded_ids) = 0;
};

// The learned engines of the run, each of which may be missing.
struct LearnedEngines {
  std::shared_ptr<LearnedPlayer> grand_live;
  std::shared_ptr<EngineHooks> grand_masters;
  // Which engine plays now, as the dashboard shows it: {"kind", "label"}, or null.
  std::function<DynValue()> description;
  // Each career's skill buyer, when the Grand Masters engine buys skills its own way.
  roster::SkillBuyerMaker skill_buyer;
};

}  // namespace velmor::career
