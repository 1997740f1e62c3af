/*
 * Adds renamed scorer settings and the stat targets of one distance to a set of overrides. Scorer
 * settings are handled first, by key: one with a counterpart is stored under its new name with its
 * value unchanged, and the others leave a note. The targets come afterwards, because they need the
 * trainee's distance to pick a row. Additions go in as defaults, so an override that is already
 * there keeps its value.
 */
#include "roster/profiles/override_translation.h"

#include <algorithm>
#include <span>

#include "core/value/value.h"
#include "roster/presets/training_engine.h"
#include "roster/profiles/distance_targets.h"

namespace velmor::roster {
namespace {

// A row of either table below, looked up by `key`; `text` is a setting's name in the first table
// and an explanation in the second.
struct KeyedText {
  std::string_view key;
  std::string_view text;
};

// Keys spelled alike on both sides need their row too; without it they would be reported as having
// no field.
constexpr KeyedText kCounterparts[] = {
    {"weight_stat_efficiency", "stat_weight_with_bars"},
    {"weight_stat_efficiency_no_rel", "stat_weight_no_bars"},
    {"weight_relationship", "relationship_weight"},
    {"weight_misc", "misc_weight"},
    {"anticipatory_per_bar", "anticipatory_coefficient"},
    {"anticipatory_max_bonus", "anticipatory_cap"},
    {"rainbow_bonus_multiplier", "rainbow_multiplier"},
    {"enable_level_weighting", "training_level_weighting"},
    {"stat_cap_buffer", "stat_cap_buffer"},
    {"max_failure_chance", "max_failure_chance"},
    {"stat_priority", "stat_priority"},
    {"summer_stat_priority", "summer_stat_priority"},
};

// Consulted only for keys without a counterpart, so a key listed in both tables would never show
// its note.
constexpr KeyedText kNotes[] = {
    {"anticipatory_cap",
     "Galaxy caps the MULTIPLIER (1.6); Velmor caps the BONUS (anticipatory_cap 0.6) - "
     "anticipatory_max_bonus maps there instead"},
    {"stat_cap_absolute", "scoring_v2 has no absolute cap, only stat_cap_buffer under the target"},
    {"weight_misc_no_rel", "Velmor has one misc_weight, not a with/without-bars pair"},
    {"event_stat_priority",
     "scoring_v2 has one stat_priority plus a summer override; there is no separate event "
     "ordering to apply it to"},
    {"level_weighted_top_n", "Velmor weights by an explicit level_boost_factors list"},
    {"no_rainbow_multiplier", "same - the non-rainbow case is the unmultiplied baseline"},
    {"rainbow_bonus_enabled", "always on in scoring_v2; rainbow_multiplier 1.0 disables it"},
    {"anticipatory_min_fill", "scoring_v2 gates on anticipatory_min_bond, not bar fill"},
    {"rainbow_normal_multiplier", "Velmor detects rainbows exactly; there is no 'normal' tier"},
};

std::optional<std::string_view> text_for(std::span<const KeyedText> table, std::string_view key) {
  const auto row = std::ranges::find(table, key, &KeyedText::key);
  if (row == table.end()) return std::nullopt;
  return row->text;
}

// Nothing when there are no targets, or one of them is no number.
std::optional<DynArray> stat_target_values(const DynValue& targets) {
  if (targets.members().empty()) return std::nullopt;
  // One failed conversion discards the whole list, so no partial targets get through. The values
  // follow `kTargetStatNames`, not the order in the file: speed, stamina, power, guts, wit, for
  // instance [1200, 400, 1100, 400, 1000].
  return attempt([&] {
    DynArray values;
    for (const std::string_view stat : kTargetStatNames)
      values.push_back(py_int_or_zero(targets[stat]));
    return values;
  });
}

}  // namespace

TranslatedOverrides translate_training_scorer_overrides(DynObject overrides,
                                                        const DynObject& scorer,
                                                        const DynValue& targets_by_distance,
                                                        const DynValue& distance) {
  DynObject notes;
  for (const auto& [key, value] : scorer) {
    if (const auto counterpart = text_for(kCounterparts, key)) {
      // If two scorer keys led to the same field, the first one would win, and an existing
      // override beats both.
      overrides.set_default(*counterpart, value);
    } else if (const auto note = text_for(kNotes, key)) {
      notes.set(key, *note);
    } else if (key != "stat_targets") {
      // "stat_targets" gets no note here, because it is the fallback source of the targets below.
      notes.set(key, fmt::format("no {} field of this name", kScoringBlock));
    }
  }

  // One source is taken whole: if the profile has targets by distance, the scorer's own are
  // ignored, even for distances that the first does not list.
  const DynValue& by_distance = py_or(targets_by_distance, scorer["stat_targets"]);
  // Targets that cannot be assigned to a distance are worth a note; without any targets there is
  // nothing to report.
  if (!distance.truthy()) {
    if (by_distance.truthy()) {
      notes.set("stat_targets",
                "per-distance targets need the trainee's distance; none was resolved");
    }
  } else if (const auto targets = stat_target_values(by_distance[to_lower(py_str(distance))])) {
    // Reached only when the distance has usable targets; otherwise neither setting is added and no
    // note is left. The two defaults are independent, so existing targets without a mode still
    // become "custom".
    overrides.set_default("stat_targets", *targets);
    overrides.set_default("stat_targets_mode", "custom");
  }
  return {std::move(overrides), std::move(notes)};
}

}  // namespace velmor::roster
