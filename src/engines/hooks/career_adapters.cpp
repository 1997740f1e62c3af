/*
 * Lets career code use the engine hooks through its own two interfaces. Each adapter forwards its
 * calls unchanged to the shared LearnedEngineHooks and keeps no state besides that pointer, so the
 * decisions and their caches stay in the hooks. The two functions at the end choose the adapter
 * and hand the pointer over to it.
 */
#include "engines/hooks/career_adapters.h"

namespace velmor::engines {
namespace {

// Grand Live: the hooks' turn command, purchase and event option.
class GrandLiveHooksPlayer final : public career::LearnedPlayer {
 public:
  explicit GrandLiveHooksPlayer(std::shared_ptr<LearnedEngineHooks> hooks)
      : hooks_(std::move(hooks)) {}

  void career_begin() override { hooks_->career_begin(); }
  std::optional<career::EnginePick> decide_turn(const DynValue& data,
                                                std::span<const i64> excluded_ids) override {
    return hooks_->turn_command(data, excluded_ids);
  }
  career::PurchasePick pick_purchase(const DynValue& data) override {
    return hooks_->purchase_pick(data);
  }
  std::optional<career::EnginePick> choose_event_option(
      const DynValue& state, const DynValue& event, std::optional<i64> trained_command) override {
    return hooks_->event_option(state, event, trained_command);
  }

 private:
  std::shared_ptr<LearnedEngineHooks> hooks_;
};

// Shares the career start and turn command with the Grand Live adapter, but forwards the skill
// plan check, the wisdom pick and the race pick in place of purchases and event options.
class GrandMastersHooks final : public career::EngineHooks {
 public:
  explicit GrandMastersHooks(std::shared_ptr<LearnedEngineHooks> hooks)
      : hooks_(std::move(hooks)) {}

  void career_begin() override { hooks_->career_begin(); }
  bool skill_plan_ready() override { return hooks_->skill_plan_ready(); }
  std::optional<career::EnginePick> turn_command(const DynValue& data,
                                                 std::span<const i64> excluded_ids) override {
    return hooks_->turn_command(data, excluded_ids);
  }
  std::optional<career::WisdomPick> goddess_wisdom(const DynValue& data) override {
    return hooks_->goddess_wisdom(data);
  }
  std::optional<career::EnginePick> race_pick(const DynValue& data,
                                              std::span<const i64> excluded_ids) override {
    return hooks_->race_pick(data, excluded_ids);
  }

 private:
  // Shared ownership keeps the hooks alive for as long as career code holds the adapter.
  std::shared_ptr<LearnedEngineHooks> hooks_;
};

}  // namespace

std::shared_ptr<career::LearnedPlayer> career_learned_player(
    std::shared_ptr<LearnedEngineHooks> grand_live) {
  // No hooks give no adapter, so the caller can test the result; an adapter around null would fail
  // at its first forwarded call.
  if (!grand_live) return nullptr;
  return std::make_shared<GrandLiveHooksPlayer>(std::move(grand_live));
}

std::shared_ptr<career::EngineHooks> career_engine_hooks(
    std::shared_ptr<LearnedEngineHooks> grand_masters) {
  if (!grand_masters) return nullptr;
  return std::make_shared<GrandMastersHooks>(std::move(grand_masters));
}

}  // namespace velmor::engines
