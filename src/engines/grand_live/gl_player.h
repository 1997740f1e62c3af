// The Grand Live learned player. It has no judgement of its own: it asks the Grand Live
// evaluation, maps the pick to the game's command ids and explains it in one line.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engines/grand_live/gl_brain.h"
#include "engines/scenario/scenario_engine.h"

namespace velmor::engines {

// The forecast as every line shows it: ten-thousandths, grouped by thousands (0.123456 -> 1,235).
std::string forecast_text(double value);
// The texts with ", " between them.
std::string join_texts(const std::vector<std::string>& texts);
// Clamped to 0..100, rounded half away from zero.
i64 probability_percent(float probability);

class GrandLivePlayer final : public LearnedPlayer {
 public:
  GrandLivePlayer(std::string name, std::unique_ptr<GlBrain> brain);

  const std::string& label() const { return label_; }

  std::optional<career::EnginePick> decide_turn(const DynValue& state,
                                                std::span<const i64> excluded_ids) override;
  void reset_caches() override;
  career::PurchasePick pick_purchase(const DynValue& state) override;
  std::optional<career::EnginePick> choose_event_option(
      const DynValue& state, const DynValue& event, std::optional<i64> trained_command) override;

 private:
  std::string label_;
  std::unique_ptr<GlBrain> brain_;
};

}  // namespace velmor::engines
