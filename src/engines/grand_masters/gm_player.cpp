/*
 * Plays Grand Masters turns with a learned model and leaves to the rules engine what it cannot or
 * should not decide. Two calls work together within a turn: the purchase question asks the model
 * whether to obtain the wisdom, and a yes stores the command chosen along with it. The turn
 * decision that follows takes the stored command if it still applies, and otherwise asks the model
 * afresh with wisdom ruled out. The stored pick is the only state that changes, and it sits behind
 * a lock.
 */
#include "engines/grand_masters/gm_player.h"

#include <fmt/core.h>

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "core/log/log.h"
#include "core/sync/guarded.h"
#include "core/text/numbers.h"
#include "engines/grand_masters/gm_classic_decide.h"

namespace velmor::engines {
namespace {

constexpr Logger kLog("engine");
constexpr std::string_view kSpiritUse = "spirit_use";

// A pick made with the wisdom in mind, carried from the forecast into the same turn's decision.
struct CarriedPick {
  // Compared with the turn being decided, so a pick left over from an earlier turn is ignored.
  i64 turn = 0;
  u64 base_action = 0;
};

// Index 13 reads as "Wisdom + " and the label of command 3; an index past the last action gives
// "?" and never reaches the label lookup.
std::string action_label(u64 action) {
  if (action < kGmCommandActions) return std::string(gm_action_label(action));
  if (action < kGmClassicActions)
    return fmt::format("Wisdom + {}", gm_action_label(action - kGmCommandActions));
  return "?";
}

class GmModelPlayer final : public LearnedPlayer {
 public:
  GmModelPlayer(GmModel model, std::string pack_name)
      : model_(std::move(model)), label_(gm_engine_label(pack_name, model_.info.id)) {}

  // An empty result hands the turn to the rules engine. Failures are logged first; race-only turns
  // and race picks are passed on silently.
  std::optional<career::EnginePick> decide_turn(const DynValue& state,
                                                std::span<const i64> excluded_ids) override {
    auto picked = decide(state, excluded_ids);
    if (!picked) {
      kLog.warn("learned GM engine: {}; the rules engine decides this turn", picked.error());
      return std::nullopt;
    }
    return *picked;
  }

  void reset_caches() override { carried_.store(std::nullopt); }

  career::PurchasePick pick_purchase(const DynValue& state) override {
    auto forecast = forecast_wisdom(state);
    if (!forecast) {
      kLog.warn("learned GM engine (wisdom): {}; the rules engine decides", forecast.error());
      // The default pick carries neither a Buy nor a Decline from the model, so a failed forecast
      // does not count as a refusal.
      return {};
    }
    return *forecast;
  }

  // The model has no outputs for event options, so these are passed on every time.
  std::optional<career::EnginePick> choose_event_option(const DynValue&, const DynValue&,
                                                        std::optional<i64>) override {
    return std::nullopt;
  }

 private:
  Outcome<std::optional<career::EnginePick>> decide(const DynValue& state,
                                                    std::span<const i64> excluded_ids) {
    auto view = gm_legal_actions(state);
    if (!view) return view.failure();
    // Read and cleared under one lock, so a forecast is used at most once. This comes before the
    // race-only return, so such a turn discards it too.
    const std::optional<CarriedPick> carried = std::exchange(*carried_.lock(), std::nullopt);
    if (view->race_only()) return std::optional<career::EnginePick>();

    std::vector<u64> avoid;
    for (const i64 id : excluded_ids) {
      // Negative ids are dropped because the cast to unsigned would turn them into huge numbers.
      if (id >= 0) avoid.push_back(static_cast<u64>(id));
    }
    // The wisdom question belongs to pick_purchase, so wisdom actions are ruled out here and the
    // pick is always a plain command.
    const GmPickRules rules{
        .excluded = gm_excluded_actions(avoid), .races_last = true, .no_wisdom = true};
    const auto legal = gm_legal_set(*view, rules);
    if (!legal) return legal.failure();

    // The forecast chose this command assuming the wisdom would be used, so it is kept instead of
    // asking again. It must be from this turn and still legal under the current exclusions: a pick
    // stored on turn 30 is used on turn 30 and dropped on 31.
    if (carried && carried->turn == view->turn && carried->base_action != kGmRaceAction &&
        legal->legal[carried->base_action]) {
      const u64 command = view->command_ids[carried->base_action];
      // The carried path does not go through gm_model_decide, so it needs its own check for a
      // missing id.
      if (command == 0) return Failure{"no command id"};
      return std::optional(career::EnginePick{
          static_cast<i64>(command), fmt::format("{}: {} (with the wisdom, turn {})", label_,
                                                 action_label(carried->base_action), view->turn)});
    }
    const auto decision = gm_model_decide(model_.network, *view, rules);
    if (!decision) return decision.failure();
    // The model only says that it wants to race. Returning nothing leaves the turn, and with it
    // the choice of a race, to the rules engine.
    if (decision->base_action == kGmRaceAction) return std::optional<career::EnginePick>();
    return std::optional(
        career::EnginePick{static_cast<i64>(decision->command_id),
                           fmt::format("{}: {} p {:.2f}, forecast {} more rank score", label_,
                                       action_label(decision->action), decision->probability,
                                       gm_value_text(decision->value))});
  }

  Outcome<career::PurchasePick> forecast_wisdom(const DynValue& state) {
    using Verdict = career::PurchasePick::Verdict;
    auto view = gm_legal_actions(state);
    if (!view) return view.failure();
    // Cleared before the early returns below, so a forecast that ends without a Buy leaves no
    // older pick behind.
    carried_.store(std::nullopt);
    // There is nothing to ask when no wisdom is held, a spirit effect is already running or the
    // turn allows only a race.
    if (!gm_spirit_decode(view->spirits[kGmWisdomSlot]) || view->any_spirit_effect() ||
        view->race_only()) {
      return career::PurchasePick{};
    }
    // Unlike the rules in decide, these do not set no_wisdom, so the model can weigh a command
    // with the wisdom against the same command without it.
    const GmPickRules rules{.excluded = {kGmPalOutingAction}, .races_last = true};
    const auto decision = gm_model_decide(model_.network, *view, rules);
    if (!decision) return decision.failure();
    if (decision->base_action == kGmRaceAction) return career::PurchasePick{};
    // A plain command won, which is a real decision against the wisdom, so it is reported as
    // Decline and not as the default pick.
    if (!decision->with_wisdom) return career::PurchasePick{Verdict::Decline};
    // The base action is stored without its wisdom offset, because the turn decision looks it up
    // among the plain commands.
    carried_.store(CarriedPick{view->turn, decision->base_action});
    return career::PurchasePick{Verdict::Buy, std::string(kSpiritUse),
                                fmt::format("{}: Obtain Wisdom, then {} (p {:.2f}, wisdom {:.2f})",
                                            label_, gm_action_label(decision->base_action),
                                            decision->probability, decision->wisdom_probability)};
  }

  // Must stay declared before label_: members are initialised in declaration order, and the label
  // is built from this model's id.
  GmModel model_;
  std::string label_;
  Guarded<std::optional<CarriedPick>> carried_;
};

}  // namespace

// A pack name wins over the model id. The built-in model is made with an empty pack name, so its
// lines show the id.
std::string gm_engine_label(std::string_view pack_name, std::string_view model_id) {
  if (!pack_name.empty()) return std::string(pack_name);
  if (!model_id.empty()) return fmt::format("Learned GM engine [{}]", model_id);
  return "Learned GM engine";
}

std::string gm_value_text(float value) {
  // Shown in thousandths of the network's unit: a value of 12.5 becomes 12500.
  const double thousandths = static_cast<double>(value) * 1000.0;
  i64 rounded = 0;
  if (std::isnan(thousandths)) {
    rounded = 0;
  } else if (thousandths >= 9223372036854775807.0) {
    // Values beyond the 64-bit range, infinities included, are set to the nearest limit and NaN to
    // 0, because converting them to an integer directly is undefined behaviour.
    rounded = std::numeric_limits<i64>::max();
  } else if (thousandths <= -9223372036854775808.0) {
    rounded = std::numeric_limits<i64>::min();
  } else {
    rounded = static_cast<i64>(std::round(thousandths));
  }
  return with_thousands(rounded);
}

// Takes ownership of a model that has already been parsed, so no check is left to make here and
// the result is always a player.
Outcome<std::shared_ptr<LearnedPlayer>> gm_decisions_player(GmModel model, std::string pack_name) {
  return std::shared_ptr<LearnedPlayer>(
      std::make_shared<GmModelPlayer>(std::move(model), std::move(pack_name)));
}

}  // namespace velmor::engines
