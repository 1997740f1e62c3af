/*
 * Puts the general Brain behind the GlBrain interface that the Grand Live player asks. A request
 * is translated into evaluation options, the brain evaluates the state, and its result is copied
 * into the interface's own structs, so the player needs none of the brain's types. Failures are
 * handed on unchanged.
 */
#include "engines/grand_live/gl_brain.h"

#include "engines/brain/brain.h"

namespace velmor::engines {
namespace {

// The player's requests in the brain's terms: the turn decision keeps the squares closed (a turn
// with an affordable square would otherwise offer nothing but purchases), the lesson evaluation
// opens them and reads no command list.
EvaluateOptions options_of(const BrainRequest& request) {
  EvaluateOptions options;
  options.banned_slots = request.excluded_actions;
  options.skip_command_info = request.lesson_mode;
  options.cap_filter = request.training_masking;
  options.squares_open = request.lesson_mode;
  return options;
}

class LearnedBrain final : public GlBrain {
 public:
  explicit LearnedBrain(std::unique_ptr<Brain> brain) : brain_(std::move(brain)) {}

  Outcome<BrainChoice> evaluate(const DynValue& state, const BrainRequest& request) override {
    const auto choice = brain_evaluate(*brain_, state, options_of(request));
    if (!choice) return choice.failure();
    // The kind is cast by number, so BrainKind's values have to stay equal to those the brain
    // uses; renumbering one side would turn one kind of move into another.
    return BrainChoice{.kind = static_cast<BrainKind>(choice->kind),
                       .command_id = choice->move_id,
                       .forecast = choice->value,
                       .probability = choice->probability};
  }

  Outcome<BrainEventChoice> event_choice(const DynValue& state, const DynValue& event,
                                         std::optional<i64> trained_command) override {
    const auto choice = brain_event_choice(*brain_, state, event, trained_command);
    if (!choice) return choice.failure();
    BrainEventChoice answer{.unread_preview_lines = choice->unread_lines, .chosen = choice->chosen};
    // The forecasts keep the brain's order, which is also the order the player's text shows them
    // in.
    for (const auto& [option, value] : choice->forecasts)
      answer.forecasts.push_back({option, value});
    return answer;
  }

  void reset_caches() override { brain_->reset_caches(); }

 private:
  std::unique_ptr<Brain> brain_;
};

}  // namespace

Outcome<std::unique_ptr<GlBrain>> refpack_features(const BrainSources& sources,
                                                   std::optional<PackArrays> policy) {
  auto brain = brain_build(sources, policy);
  if (!brain) return brain.failure();
  // The conversion to the base pointer is spelled out so that the Outcome receives the very type
  // it holds.
  return std::unique_ptr<GlBrain>(std::make_unique<LearnedBrain>(std::move(*brain)));
}

}  // namespace velmor::engines
