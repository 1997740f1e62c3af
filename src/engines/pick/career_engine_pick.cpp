/*
 * Settles which engine plays a career and keeps the answer in the hooks' choice cache. A call that
 * finds the cache filled returns at once; otherwise the stored choice is read and the trainee and
 * deck are taken from the state. When both are known, a tuned model may replace a built-in or
 * tuned choice. The result is then reported to the runtime, noted in the store and cached. Until a
 * state shows the trainee, the stored choice is returned without being cached, so the next call
 * tries again.
 */
#include "engines/pick/career_engine_pick.h"

#include <algorithm>

#include "core/log/log.h"
#include "core/time/clock.h"
#include "engines/choice/engine_choice_json.h"
#include "engines/choice/engine_choice_store.h"
#include "engines/hooks/engine_hooks.h"
#include "engines/models/model_folder.h"
#include "engines/models/setup_fit.h"

namespace velmor::engines {
namespace {

constexpr Logger kLog("velmor.engines");

// Compared field by field in this order: the fit decides first, then the later creation time, then
// the greater id.
struct Candidate {
  int strength = 0;
  i64 created = 0;
  std::string id;
};

// The trainee's card and deck, when the state shows both.
std::optional<TraineeKey> trainee_key_of(const DynValue& state) {
  // The trainee's fields may sit under "chara_info" or directly in the state; the state itself is
  // searched when that member is absent or not an object.
  const DynValue* chara = state.find("chara_info");
  const DynValue& trainee = chara && chara->is_object() ? *chara : state;
  const DynValue* card = trainee.find("card_id");
  const auto card_id = card && card->is_int() ? card->as_int() : std::nullopt;
  const DynValue* cards = trainee.find("support_card_array");
  // Without a positive card id and a list of support cards there is no key, and the caller then
  // leaves the career unsettled.
  if (!card_id || *card_id <= 0 || !cards || !cards->is_array()) return std::nullopt;
  std::vector<DeckEntry> entries = deck_entries(cards->items());
  if (entries.empty()) return std::nullopt;
  // The key lists the deck by position, so the order of the array in the state does not matter:
  // positions 3, 1, 2 come out as 1, 2, 3. Entries sharing a position keep their order from the
  // array.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const DeckEntry& a, const DeckEntry& b) { return a.position < b.position; });
  TraineeKey key{.card_id = *card_id};
  for (const DeckEntry& entry : entries) key.deck.push_back(entry.support_card_id);
  return key;
}

// A model without a verdict, or whose "pass" is anything but true, does not count as passed.
bool passed(const ModelManifest& manifest) {
  return manifest.verdict && (*manifest.verdict)["pass"].as_bool() == true;
}

// The tuned model made for this trainee, if one beats the user's choice to it.
std::optional<EngineChoice> automatic_pick(LearnedEngineHooks& hooks, const EngineChoice& chosen,
                                           const TraineeKey& trainee) {
  const std::string key = hooks.engine().key();
  EngineChoiceStore store(hooks.runtime(), hooks.models_folder());
  if (!store.auto_pick(key)) return std::nullopt;
  const auto listing = models_list(hooks.runtime(), hooks.models_folder(), key);
  if (!listing) return std::nullopt;

  // A tuned model the user chose stays when it fits this trainee at all, even if another fits more
  // strongly. Its verdict is not asked for here, unlike that of the candidates below.
  if (chosen.kind == EngineChoice::Kind::Pack) {
    for (const LoadedModel& model : listing->models) {
      if (model.manifest.id == chosen.pack && setup_fit(model.manifest.setups, trainee)) {
        return std::nullopt;
      }
    }
  }
  std::optional<Candidate> best;
  for (const LoadedModel& model : listing->models) {
    if (!passed(model.manifest)) continue;
    const auto strength = setup_fit(model.manifest.setups, trainee);
    if (!strength) continue;
    // With equal strength the newer model wins: (2, 100, "b") loses to (2, 200, "a"), and (3, 50,
    // "c") beats both.
    const Candidate candidate{*strength, model.manifest.created, model.manifest.id};
    // Later ones win a full tie.
    if (!best || std::tie(candidate.strength, candidate.created, candidate.id) >=
                     std::tie(best->strength, best->created, best->id)) {
      best = candidate;
    }
  }
  if (!best) return std::nullopt;
  EngineChoice pick = EngineChoice::of_pack(best->id);
  if (pick == chosen) return std::nullopt;
  return pick;
}

// The label is used only for a tuned model; the other kinds have fixed texts. For Grand Masters
// the second built-in is shown as Classic once the runtime reports that GM-24 failed, so the
// result depends on when this is called.
DynValue decision_source_of(LearnedEngineHooks& hooks, const EngineChoice& choice,
                            const std::string& label) {
  const bool grand_masters = hooks.engine().key() == kGrandMastersKey;
  const auto learned = [](std::string text) {
    return DynValue(DynObject{{"kind", "learned"}, {"label", std::move(text)}});
  };
  switch (choice.kind) {
    case EngineChoice::Kind::Rules:
      return DynObject{{"kind", "rule"}, {"label", "Logic Based (Rules)"}};
    case EngineChoice::Kind::Builtin:
      return learned(grand_masters ? "Learned: Classic" : "Learned: built-in");
    case EngineChoice::Kind::BuiltinV2:
      if (!grand_masters) return learned("Learned: built-in");
      return learned(hooks.runtime().gm24_failed() ? "Learned: Classic" : "Learned: GM-24");
    case EngineChoice::Kind::Pack: return learned("Learned: " + label);
  }
  return {};
}

// A failed write is only logged at debug level; the pick stands and the career goes on with it.
void last_pick_note(LearnedEngineHooks& hooks, const DynValue& record) {
  EngineChoiceStore store(hooks.runtime(), hooks.models_folder());
  const auto written = store.last_pick_record(hooks.engine().key(), record);
  if (!written) {
    kLog.debug("{}: the engine pick was not noted: {}", hooks.engine().display_name(),
               written.error());
  }
}

}  // namespace

std::string choice_display_label(LearnedEngineHooks& hooks, const EngineChoice& choice) {
  switch (choice.kind) {
    case EngineChoice::Kind::Rules: return "rules engine";
    case EngineChoice::Kind::Builtin:
      return hooks.engine().key() == kGrandMastersKey ? "Classic engine" : "built-in model";
    case EngineChoice::Kind::BuiltinV2:
      return "GM-24 (the Classic engine covers what it passes on)";
    case EngineChoice::Kind::Pack: {
      // The name comes from the model's manifest, so this loads the model; when that fails, the
      // bare id serves as the label.
      const auto model = model_load_by_id(hooks.runtime(), hooks.models_folder(),
                                          hooks.engine().key(), choice.pack);
      return model ? model->manifest.name : choice.pack;
    }
  }
  return {};
}

EngineChoice career_engine_pick(LearnedEngineHooks& hooks, const DynValue& state) {
  // The guard lives until the function returns, so the lookup, the decision and the final store
  // happen under one lock and concurrent first calls cannot settle on different engines.
  auto cache = hooks.choice_cache().lock();
  if (*cache) return **cache;

  const ScenarioEngine& engine = hooks.engine();
  EngineChoiceStore store(hooks.runtime(), hooks.models_folder());
  const EngineChoice chosen = store.engine_choice_get(engine.key(), engine.default_choice());
  const auto trainee = trainee_key_of(state);
  if (!trainee) return chosen;

  std::optional<EngineChoice> automatic;
  // Only these two kinds give way to a tuned model; the rules engine and the second built-in are
  // played as chosen.
  if (chosen.kind == EngineChoice::Kind::Builtin || chosen.kind == EngineChoice::Kind::Pack) {
    automatic = automatic_pick(hooks, chosen, *trainee);
  }
  const EngineChoice picked = automatic.value_or(chosen);
  const std::string label = choice_display_label(hooks, picked);
  if (automatic) {
    kLog.info(
        "{}: plays {}, the tuned model made for this trainee and deck (Auto-pick; the Training tab "
        "has {})",
        engine.display_name(), label, engine_choice_label(chosen));
  }
  // The time is cut to whole seconds, and a clock at or below zero is recorded as 0.
  const double now = SystemClock().now();
  const DynValue record = DynObject{{"engine", engine_choice_label(picked)},
                                    {"name", label},
                                    {"auto", automatic.has_value()},
                                    {"trainee", trainee->card_id},
                                    {"at", now > 0 ? static_cast<i64>(now) : i64{0}}};
  hooks.runtime().decision_source_note(decision_source_of(hooks, picked, label));
  last_pick_note(hooks, record);
  *cache = picked;
  return picked;
}

}  // namespace velmor::engines
