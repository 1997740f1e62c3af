/*
 * Gathers trainees, decks and chosen parents from the home data, and works out from them what a
 * trainee's distance grades will be. auto_preset_context reads everything under one lock; the
 * methods of its result then work on what was gathered, without the dashboard.
 * auto_preset_aptitudes joins the card's own record with the parent candidates.
 */
#include "roster/auto_presets/auto_preset_context.h"

#include <algorithm>

#include "accounts/home/dashboard_state.h"
#include "core/log/log.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "data/tables/card_aptitudes.h"
#include "roster/parents/aptitude_projection.h"
#include "roster/presets/auto_preset_readers.h"
#include "roster/presets/preset_name.h"

namespace velmor::roster {
namespace {

// Looks each chosen veteran up by instance id and answers the record from the full list, not the
// one in the selection. Guests are passed over on both sides, and a veteran no longer in the list
// is dropped.
DynArray selected_parents_present(const accounts::HomeCache& cache) {
  // Must outlive the loop: `parents` and the iterators into it refer to this value.
  const DynValue listed = cache.parents_full();
  const DynArray& parents = listed.items();
  DynArray records;
  for (const DynValue& chosen : cache.selection["veterans"].items()) {
    if (chosen["_is_guest"].truthy()) continue;
    const auto own = std::ranges::find_if(parents, [&](const DynValue& parent) {
      return !parent["_is_guest"].truthy() &&
             try_int(chosen["instance_id"]) == quiet_int(parent["instance_id"]);
    });
    if (own != parents.end()) records.push_back(*own);
  }
  return records;
}

DynValue projected_distances(const DynValue& profile, const DynArray& parents) {
  // Starts from the card's own letters, so a distance that the projection does not return keeps
  // its letter.
  DynValue letters = profile["distance_aptitude"];
  AptitudeGrades base;
  for (const auto& [distance, letter] : letters.members()) {
    base[distance] = py_int(profile["apt_values"][distance]);
  }
  // Parents raise a grade up to A; an S of her own stays.
  for (const auto& [distance, grade] : post_parent_aptitudes(base, parents)) {
    letters.set(distance, data::aptitude_letter(std::max(grade, base[distance])));
  }
  return letters;
}

}  // namespace

const DynValue& AutoPresetContext::trainee(const DynValue& card_id) const {
  // The key is the id as text. auto_preset_context fills the map through the same conversion, and
  // the two must stay alike.
  return trainees_by_id[py_str(card_id)];
}

AptitudeProjection AutoPresetContext::auto_preset_aptitudes(const DynValue& card_id) const {
  const auto profile =
      data::card_aptitude_record(game_data->card_aptitudes, game_data->chara_list, card_id);
  if (!profile) return {};
  // Both distance fields start with the card's own grades, so a failed projection below leaves
  // those standing.
  AptitudeProjection projection{.distance_aptitude = (*profile)["distance_aptitude"],
                                .style_aptitude = (*profile)["style_aptitude"],
                                .base_distance_aptitude = (*profile)["distance_aptitude"]};
  try {
    projection.distance_aptitude = projected_distances(*profile, parent_candidates);
  } catch (const Error& error) {
    log_print("[AUTO-PRESET] aptitude projection failed for {}: {}", card_id, error.message());
  }
  return projection;
}

std::optional<AutoPresetContext> auto_preset_context(const accounts::DashboardState& dashboard,
                                                     data::SharedGameData game_data) {
  // Held until the return, so that trainees, decks and parents come from the same state of the
  // home data.
  const auto cache = dashboard.lock();
  const DynValue& trainees = cache->home_data.get("razo");
  if (!trainees.truthy()) return std::nullopt;

  DynObject trainees_by_id;
  for (const DynValue& trainee : py_items(trainees)) {
    trainees_by_id.set(py_str(py_dict_get(trainee, "id")), trainee);
  }
  return AutoPresetContext{
      .game_data = std::move(game_data),
      .account = DynObject{{"razo", trainees}, {"decks", cache->home_data["decks"]}},
      .trainees_by_id = std::move(trainees_by_id),
      .parent_candidates = selected_parents_present(*cache)};
}

std::string auto_preset_key(const DynValue& trainee, i64 scenario) {
  // The preview and the run both look presets up by this name, so a change here moves both
  // together.
  return preset_safe_name(auto_preset_name_compose(trainee["name"], scenario));
}

}  // namespace velmor::roster
