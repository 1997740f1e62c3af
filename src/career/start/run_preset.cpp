/*
 * Prepares saved presets for a run and switches single settings off in the saved copy. A preset is
 * read by name and its rules are normalised; the deck figures are then written in, and the looping
 * hook, if there is one, gets the last word. The deck figures go into the copy in hand, and only
 * preset_switch_off writes back to the store.
 */
#include "career/start/run_preset.h"

#include <array>

#include "career/start/start_context.h"
#include "career/start/start_refusal.h"
#include "roster/decks/support_card_effects.h"
#include "roster/presets/preset_normalize.h"

namespace velmor::career {
namespace {

// This order is also the order of the two lists that preset_deck_check writes, so changing it
// changes what their positions mean.
constexpr std::array<std::string_view, 5> kStatCardTypes{"speed", "stamina", "power", "guts",
                                                         "wit"};
constexpr double kMultiplierPerCard = 0.01;

// A missing key counts as off. "difficulty" is a number and is on above 0; for a value that is
// neither number nor bool it throws instead of passing for off.
bool is_switched_on(const DynValue& preset, std::string_view key) {
  const DynValue* value = preset.find(key);
  if (!value) return false;
  if (key != "difficulty") return value->truthy();
  if (!value->is_number() && !value->is_bool()) {
    throw type_error(
        fmt::format("'>' not supported between instances of '{}' and 'int'", value->type_name()));
  }
  return py_float(*value) > 0;
}

}  // namespace

void preset_deck_check(DynValue& preset, const RunCareerRequest& request,
                       const data::GameDataSnapshot& data) {
  if (!preset.is_object()) return;
  std::vector<i64> cards = request.support_card_ids;
  cards.push_back(request.friend_card_id);
  // Empty slots and an unset friend card are dropped here, before they could be reported as
  // unknown cards.
  std::erase(cards, 0);

  std::vector<i64> counts(kStatCardTypes.size());
  for (const i64 id : cards) {
    const DynValue& card = data.support_list[std::to_string(id)];
    if (!card.is_object()) {
      kConsoleLog.info(
          "Support card {} is not in the game data; regenerate the master data to count it.", id);
      continue;
    }
    const std::string_view type = roster::support_card_type_word(card);
    // A card of a type outside the five adds to no count, so the counts may sum to less than the
    // deck.
    for (size_t stat = 0; stat < counts.size(); ++stat)
      counts[stat] += type == kStatCardTypes[stat];
  }

  DynArray multipliers;
  for (const i64 count : counts) {
    // Three speed, one stamina and two wit cards give counts 3, 1, 0, 0, 2 and multipliers 1.03,
    // 1.01, 1, 1, 1.02.
    multipliers.push_back(1 + kMultiplierPerCard * static_cast<double>(count));
  }
  preset.set("_deck_type_counts", counts);
  preset.set("_deck_multipliers", std::move(multipliers));
}

std::optional<DynValue> loop_preset_get(const StartContext& context, std::string_view name) {
  if (name.empty()) return std::nullopt;
  auto preset = context.presets.get_cached(name);
  if (!preset) return std::nullopt;
  return roster::preset_stop_and_spark_keys(std::move(*preset));
}

DynValue start_preset_of(const StartContext& context, const RunCareerRequest& request) {
  DynValue preset;
  if (!request.preset_name.empty()) preset = context.presets.get_cached(request.preset_name);
  Looping* looping = context.hooks.looping;
  return looping ? looping->preset_for(request.card_id, std::move(preset)) : preset;
}

std::optional<DynValue> preset_with_run_deck(const StartContext& context, const DynValue& current,
                                             const RunCareerRequest& request) {
  auto preset = loop_preset_get(context, current["name"].text());
  if (!preset) return std::nullopt;
  // A request without any cards says nothing about the deck, so the figures of the running preset
  // are carried over; counting would replace them with zeros.
  if (request.friend_card_id != 0 || !request.support_card_ids.empty()) {
    preset_deck_check(*preset, request, *context.game_data.current());
  } else {
    for (const auto key : {"_deck_type_counts", "_deck_multipliers"}) {
      if (current.contains(key)) preset->set(key, current[key]);
    }
  }
  // Runs after the deck figures are set, so the hook receives a preset that already has them.
  if (Looping* looping = context.hooks.looping) {
    preset = looping->preset_for(request.card_id, std::move(*preset));
  }
  return preset;
}

void preset_switch_off(StartContext& context, std::string_view name, std::string_view key) {
  const auto preset = context.presets.get_cached(name);
  // Looks before writing, so a preset that is gone or already has the switch off causes no update.
  if (!preset || !is_switched_on(*preset, key)) return;
  context.presets.update(name, [&](DynValue& saved) {
    saved.set(key, key == "difficulty" ? DynValue(0) : DynValue(false));
  });
}

}  // namespace velmor::career
