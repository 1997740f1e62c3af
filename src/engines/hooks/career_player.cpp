// The learned player of a career: made when first needed, kept for the career, and replaced by
// the user's configured choice, or by the rules, when a choice cannot play.
#include <fmt/core.h>

#include "core/log/log.h"
#include "engines/choice/engine_choice_store.h"
#include "engines/hooks/engine_hooks.h"
#include "engines/models/model_folder.h"
#include "engines/models/model_manifest.h"
#include "engines/pick/career_engine_pick.h"

namespace velmor::engines {
namespace {

constexpr Logger kLog("learned_v2");
constexpr std::string_view kBuiltinName = "built-in";

DynValue rule_source() { return DynObject{{"kind", "rule"}, {"label", "Logic Based (Rules)"}}; }

}  // namespace

// A success holding a null pointer means the rules are to play, which differs from a failure,
// where a wanted player could not be made.
Outcome<std::shared_ptr<LearnedPlayer>> LearnedEngineHooks::player_make(
    const EngineChoice& choice) {
  if (choice.kind == EngineChoice::Kind::Rules) return std::shared_ptr<LearnedPlayer>();
  PlayerOptions options{.name = std::string(kBuiltinName)};
  std::optional<std::string> pack;
  if (choice.kind == EngineChoice::Kind::Pack) {
    auto model = model_load_by_id(*runtime_, models_folder_, engine_->key(), choice.pack);
    if (!model) return model.failure();
    if (auto found = sources(); !found) return found.failure();
    const auto fit =
        model_fit_check(model->manifest, engine_->key(), engine_->model_signature(), std::nullopt);
    // A model that does not fit is refused, while the warnings of one that does are only logged.
    if (!fit) return fit.failure();
    for (const std::string& warning : *fit) {
      kLog.info("learned engine [{}]: {}", model->manifest.name, warning);
    }
    options.name = model->manifest.name;
    // `pack` stays empty for the built-in choice, which also keeps the built-in name in the
    // options.
    pack = std::move(model->payload);
  }
  const auto found = sources();
  if (!found) return found.failure();
  const double started = runtime_->clock().monotonic();
  auto player = engine_->make_player(*runtime_, *found, pack, options);
  if (!player) return player.failure();
  kLog.info("{}: learned engine [{}] ready in {:.1f}s (search rollouts {})",
            engine_->display_name(), options.name, runtime_->clock().monotonic() - started,
            options.rollouts);
  return player;
}

// The cache is keyed by the choice's label. A label stored with a null player is a valid answer
// too: the rules play, and nothing is made again on each call.
std::shared_ptr<LearnedPlayer> LearnedEngineHooks::career_player(const DynValue& state) {
  const EngineChoice picked = career_engine_pick(*this, state);
  // Held while a player is made, so a second caller waits and then finds the finished entry
  // instead of making another.
  auto cache = player_cache_.lock();
  const std::string label = engine_choice_label(picked);
  if (cache->label == label) return cache->player;

  auto made = player_make(picked);
  if (made) {
    if (*made) (*made)->reset_caches();
    *cache = {label, *made};
    return *made;
  }
  const EngineChoice configured = EngineChoiceStore(*runtime_, models_folder_)
                                      .engine_choice_get(engine_->key(), engine_->default_choice());
  // A failed pick that is not the configured choice gets one more round with the configured one.
  // If that fails as well, the two are equal and the rules take over, which ends the recursion.
  if (!(configured == picked)) {
    kLog.warn("{}: the tuned model {} cannot play ({}); {} plays.", engine_->display_name(), label,
              made.error(), engine_choice_label(configured));
    choice_cache_.store(configured);
    // The call below takes the same lock again, so it has to be released first.
    cache.held().unlock();
    return career_player(state);
  }
  kLog.warn("{}: learned engine {} not used: {}. The rules engine plays.", engine_->display_name(),
            label, made.error());
  // The failure is remembered under its label, so later turns go straight to the rules until the
  // career start clears the entry or another choice is picked.
  runtime_->decision_source_note(rule_source());
  *cache = {label, nullptr};
  return nullptr;
}

void LearnedEngineHooks::career_begin() {
  runtime_->decision_source_set(nullptr);
  if (is_grand_masters_) {
    {
      const std::scoped_lock lock(gm24_load_lock_);
      // A load that failed earlier may be tried again in the new career; a model already loaded is
      // kept.
      if (gm24_load_.attempted && !gm24_load_.model) gm24_load_.attempted = false;
      gm24_load_.noted = false;
    }
    selection_.lock()->checked_at.reset();
    const bool selected = gm24_selection_check().first;
    {
      // The last notice is kept so that a line is logged only when the selection changes: a second
      // career with GM-24 still selected logs nothing.
      auto notice = gm24_notice_.lock();
      if (selected && *notice != Gm24Notice::Builtin) {
        kLog.info("Grand Masters: GM-24 selected (built-in)");
      } else if (!selected && *notice != Gm24Notice::NotSelected) {
        kLog.info("Grand Masters: GM-24 no longer selected; today's engine plays");
      }
      // Stored under the notice lock, so the flag and the notice change together.
      gm24_on_.store(selected);
      *notice = selected ? Gm24Notice::Builtin : Gm24Notice::NotSelected;
    }
    skill_guidance_.lock()->plan_known = false;
  }
  choice_cache_.store(std::nullopt);
  auto cache = player_cache_.lock();
  // A working player is kept across careers with its caches emptied. For a null entry the label is
  // dropped instead; otherwise career_player would match it and never retry a model that failed in
  // the last career.
  if (cache->player) {
    cache->player->reset_caches();
  } else {
    cache->label.reset();
  }
}

// When the rules play, a default PurchasePick is returned instead of a player's choice.
career::PurchasePick LearnedEngineHooks::purchase_pick(const DynValue& state) {
  const auto player = career_player(state);
  return player ? player->pick_purchase(state) : career::PurchasePick{};
}

std::optional<career::EnginePick> LearnedEngineHooks::event_option(
    const DynValue& state, const DynValue& event, std::optional<i64> trained_command) {
  const auto player = career_player(state);
  if (!player) return std::nullopt;
  return player->choose_event_option(state, event, trained_command);
}

}  // namespace velmor::engines
