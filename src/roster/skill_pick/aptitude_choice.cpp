/*
 * Decides which style, distance and surface a skill pick aims at, from a card's aptitude letters,
 * the preset and a running career. The best distance is found first because the preset's strategy
 * is looked up for it; the style then comes from the preset or else from the letters. Ranks are
 * optional throughout, so an unknown letter never passes for a low one.
 */
#include "roster/skill_pick/aptitude_choice.h"

#include <algorithm>

#include "core/value/value.h"
#include "roster/presets/auto_preset_readers.h"
#include "roster/skills/skill_fit.h"

namespace velmor::roster {
namespace {

std::optional<i64> aptitude_grade_rank(const DynValue& letters, std::string_view item) {
  return aptitude_letter_rank(str_trim(letters[item].text()));
}

StyleAptitudes style_grades_of(const DynValue& letters) {
  StyleAptitudes grades{};
  for (size_t i = 0; i < grades.size(); ++i) {
    // Slot i belongs to `kRunningStyles[i]`.
    grades[i] = aptitude_rank(letters[kRunningStyles[i].key]) + 1;
  }
  return grades;
}

AptitudeKey better_surface(const DynValue& letters) {
  const auto turf = aptitude_grade_rank(letters, "turf");
  const auto dirt = aptitude_grade_rank(letters, "dirt");
  // A surface is named only when both letters are known and differ; a tie or a gap leaves both
  // surfaces open.
  if (!turf || !dirt || turf == dirt) return std::nullopt;
  return turf > dirt ? "turf" : "dirt";
}

}  // namespace

AptitudeGrade aptitude_grade_text(const DynValue& letters, std::string_view item,
                                  AptitudeKey preferred) {
  if (letters[item].truthy()) return {ascii_upper(str_trim(py_str(letters[item]))), false};
  // With no preferred item the comparison is false for every item, so each unknown letter becomes
  // C.
  return {item == preferred ? "A" : "C", true};
}

AptitudeKey best_aptitude_key(const DynValue& letters, std::span<const AptitudeItem> items) {
  AptitudeKey best;
  std::optional<i64> best_rank;
  for (const AptitudeItem& item : items) {
    const auto rank = aptitude_grade_rank(letters, item.key);
    // An empty optional sorts below every value, so this skips unknown letters, and the first
    // known one beats the empty start. Equal ranks are skipped too, which keeps the earlier item:
    // ranks of none, 5, 5, 6 select the second item and then the fourth.
    if (rank <= best_rank) continue;
    best = item.key;
    best_rank = rank;
  }
  return best;
}

StyleDistanceSurface trainee_style_distance_surface(const DynValue& aptitudes,
                                                    const DynValue& preset,
                                                    const StyleAptitudes& grades, i64 turn) {
  const DynValue& styles = aptitudes["style_aptitude"];
  const AptitudeKey distance = best_aptitude_key(aptitudes["distance_aptitude"], kDistances);
  // One grade above 0 means that a career is running, and then its grades count instead of the
  // card's.
  const bool in_career = std::ranges::max(grades) > 0;
  const AptitudeItem* preset_style = running_style_item(
      adapt_running_style_get(preset, race_strategy_lookup(preset, distance, turn),
                              in_career ? grades : style_grades_of(styles)));
  // A preset whose style matches no known item falls back to the style with the best letter.
  return {.style = preset_style ? preset_style->key : best_aptitude_key(styles, kRunningStyles),
          .distance = distance,
          .surface = better_surface(aptitudes["track_aptitude"])};
}

AptitudeKey plan_choice_resolve(std::string_view choice, AptitudeKey fallback,
                                std::span<const AptitudeItem> items) {
  const std::string wanted = ascii_lower(py_strip(choice));
  if (wanted.empty() || wanted == "auto") return fallback;
  for (const AptitudeItem& item : items) {
    if (wanted == item.key || equals_ignoring_ascii_case(wanted, item.label)) return item.key;
  }
  // An unknown word does not give the fallback but nothing, which leaves the choice open.
  return std::nullopt;
}

}  // namespace velmor::roster
