/*
 * Turns selections of trainee and distance into saved presets, one after the other. For each, the
 * build settles trainee, distance, deck and any stored preset, and gives a reason to skip as soon
 * as one of them rules her out; only then does it pick parents, generate and save. The results
 * grow in the run object, while the progress is guarded so that other threads can read it
 * meanwhile. auto_preset_groups goes the opposite way, from stored AUTO presets to the selections
 * that rebuild them.
 */
#include "roster/auto_presets/auto_preset_run.h"

#include <algorithm>
#include <set>

#include "core/scope_exit.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "roster/auto_presets/auto_preset_parents.h"
#include "roster/auto_presets/auto_preset_record.h"
#include "roster/auto_presets/distance_decks.h"
#include "roster/presets/auto_preset_readers.h"
#include "roster/presets/preset_store.h"
#include "roster/profiles/derived_profile.h"

namespace velmor::roster {
namespace {

// Why the trainee was skipped; nothing once her preset is saved and listed in the results.
std::optional<std::string> auto_preset_build(AutoPresetRun& run, i64 scenario,
                                             const AutoPresetSelection& selection) {
  const AutoPresetContext& context = run.context;
  const DynValue& trainee = context.trainee(selection.card_id);
  if (!trainee.truthy()) return "not an owned voz";

  const AptitudeProjection aptitudes = context.auto_preset_aptitudes(selection.card_id);
  // A distance that was asked for is used whatever her grade in it. Only a blank one is picked,
  // from the grades as the parents will raise them.
  std::string distance = to_lower(py_str_stripped(selection.distance));
  if (distance.empty()) {
    distance = auto_distance_pick(aptitudes.distance_aptitude, run.distance_priority).value_or("");
  }
  if (distance.empty()) return "no distance selected (voz has no A-grade distance)";

  // A missing deck ends the build before anything is stored, so an older AUTO preset stays as it
  // was.
  const DynValue deck = auto_deck_pick(context.account["decks"], distance);
  if (deck.is_null()) {
    return fmt::format(
        "no in-game deck named for {} - name a matching deck (see Setup Help) and re-run",
        to_upper(distance));
  }
  const std::string key = auto_preset_key(trainee, scenario);
  const auto existing = run.presets.find_by_name(key);
  // This check keeps hand-made presets from being overwritten, so it must come before the save.
  if (existing && !preset_is_auto_generated(*existing)) {
    return fmt::format("a hand-made preset named '{}' exists - not overwritten", key);
  }

  // Comes after the checks above, so a trainee skipped there costs no parent pick.
  const DynArray parents = run.parents.auto_preset_parents(py_int(selection.card_id), scenario);
  const i64 style = auto_running_style(aptitudes.style_aptitude);
  // The arguments hold references to the trainee, deck and parents and a view of the distance, so
  // all of these must outlive the call.
  DynValue preset = auto_preset_generate({trainee, deck, parents, style, scenario, distance},
                                         context.game_data->scorer->stat_targets);
  // Under the name that it was looked for by, so that the next run finds it again.
  preset.set("name", existing ? (*existing)["name"] : key);
  try {
    // Takes back what the store answers, so the results below report the name from there. Only the
    // store's own error becomes a reason to skip; others end the run.
    preset = run.presets.put(std::move(preset));
  } catch (const PresetStoreError& error) {
    return "save failed: " + error.message();
  }
  (existing ? run.results.updated : run.results.created)
      .push_back(DynObject{{"card_id", selection.card_id},
                           {"voz", trainee["name"]},
                           {"preset", preset["name"]},
                           {"deck", deck["name"]},
                           {"deck_id", deck["id"]},
                           {"scenario_id", scenario},
                           {"distance", distance},
                           {"running_style", style},
                           {"parents", parents.size()}});
  return std::nullopt;
}

// The first distance whose words match the deck's name wins. Null when none does, which makes the
// rebuild choose from her aptitudes.
DynValue distance_of_deck(const DynValue& deck) {
  for (const std::string_view distance : kAutoDistances) {
    if (deck_name_matches_distance(deck.get("name"), distance)) return distance;
  }
  return nullptr;
}

}  // namespace

void auto_preset_run(AutoPresetRun& run, const AutoPresetGroup& group) {
  run.progress.store({.active = true, .total = group.selections.size(), .phase = "generating"});
  // Runs on an error as well, so the progress cannot stay active after the run has ended.
  const ScopeExit run_end([&] {
    const auto progress = run.progress.lock();
    progress->active = false;
    progress->phase = "done";
  });

  for (const AutoPresetSelection& selection : group.selections) {
    // Null for a card that is not owned. The progress then shows "card 1001", say, and the skipped
    // entry keeps the null.
    const DynValue& name = run.context.trainee(selection.card_id)["name"];
    run.progress.with([&](AutoPresetProgress& progress) {
      progress.current = py_str_or(name, fmt::format("card {}", selection.card_id));
      // Counted before the build: with three selections it reads 3 of 3 while the last is still
      // being built.
      ++progress.done;
    });
    if (const auto reason = auto_preset_build(run, group.scenario, selection)) {
      run.results.skipped.push_back(
          DynObject{{"card_id", selection.card_id}, {"voz", name}, {"reason", *reason}});
    }
  }
}

std::vector<AutoPresetGroup> auto_preset_groups(const DynArray& presets) {
  std::vector<AutoPresetGroup> groups;
  // Pairs of card and scenario already covered. The first preset of a pair decides its distance,
  // and later ones are passed over.
  std::set<std::pair<i64, i64>> taken;
  for (const DynValue& preset : presets) {
    if (!preset_is_auto_generated(preset)) continue;
    const DynValue& selection = preset["selection"];
    const i64 card_id = quiet_int(selection.get("trainee").get("id"));
    // A preset without a scenario counts as scenario 4, and so shares its pair with one that names
    // 4.
    const i64 scenario = auto_preset_scenario(py_int_or_zero(preset["scenario_id"]));
    if (card_id == 0 || !taken.emplace(card_id, scenario).second) continue;

    auto group = std::ranges::find(groups, scenario, &AutoPresetGroup::scenario);
    // Inserting can move the groups in memory, so the iterator is taken anew from the insert.
    // Groups stay in the order in which their scenarios first appear.
    if (group == groups.end()) group = groups.insert(group, {scenario, {}});
    group->selections.push_back({card_id, distance_of_deck(selection["deck"])});
  }
  return groups;
}

}  // namespace velmor::roster
