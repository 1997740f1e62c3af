/*
 * Picks a running style from a preset and, as a separate step, may swap it for one that suits the
 * trainee better. race_strategy_for_distance asks the distance table, the tactic of the year and
 * the default in turn; all three are read by running_style_parse, and the first real style wins.
 * "None" is 0 and so tests as false, which lets these lookups chain as plain conditions.
 * adapt_running_style_get works on a style that has already been chosen.
 */
#include "roster/presets/running_style.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "core/ranges.h"
#include "core/value/lenient.h"
#include "core/value/value.h"

namespace velmor::roster {
namespace {

constexpr i64 kStyleCount = kRunningStyles.size();
// Grade C. Anything above it is good enough to keep.
constexpr i64 kHighestPoorGrade = 5;
constexpr i64 kTurnsPerYear = 24;

// Words must be in lower case and without underscores, because running_style_parse changes its
// input that way before comparing. Hyphens are kept, hence the double entries.
constexpr std::pair<std::string_view, i64> kStyleWords[] = {
    {"nige", 1},  {"front", 1},  {"escape", 1},    {"front runner", 1}, {"pace", 2},
    {"senko", 2}, {"senkou", 2}, {"leader", 2},    {"pace chaser", 2},  {"pace-chaser", 2},
    {"late", 3},  {"sashi", 3},  {"betweener", 3}, {"late surger", 3},  {"late-surger", 3},
    {"end", 4},   {"oikomi", 4}, {"chaser", 4},    {"end closer", 4},   {"end-closer", 4}};

i64 style_or_none(i64 number) { return running_style_item(number) ? number : kNoStyle; }

// The spelling asked for comes first, so its entry in the table beats the one under the other
// spelling.
std::vector<std::string> spellings_of_distance(const std::string& category) {
  if (category == "sprint") return {category, "short"};
  if (category == "short") return {category, "sprint"};
  if (category == "medium") return {category, "middle"};
  if (category == "middle") return {category, "medium"};
  return {category};
}

i64 style_by_distance(const DynValue& preset, const DynValue& category) {
  if (!preset["enable_per_distance_strategy"].truthy() || !category.truthy()) return kNoStyle;
  const DynValue& table = preset["race_strategy_by_distance"];
  for (const std::string& key : spellings_of_distance(to_lower(py_str(category)))) {
    // For "medium" the keys are tried in the order "medium", "Medium", "middle", "Middle".
    const DynValue& choice = py_or(table[key], table[py_str_title(key)]);
    const bool left_open =
        is_one_of(choice, DynValue(), DynValue(0), DynValue(""), DynValue("0"), DynValue("auto"));
    // The first choice that is not left open decides. If it names no style the result is none, and
    // the other spelling is not tried.
    if (!left_open) return running_style_parse(choice);
  }
  return kNoStyle;
}

i64 style_by_year(const DynValue& preset, const DynValue& turn) {
  const i64 number = quiet_int(turn);
  // Turns up to 24 use the first tactic, 25 to 48 the second and all later ones the third.
  const size_t year = number <= kTurnsPerYear ? 0 : number <= 2 * kTurnsPerYear ? 1 : 2;
  return running_style_parse(preset["tactics"][year]);
}

}  // namespace

std::string aptitude_label(std::span<const AptitudeItem> table, std::string_view key) {
  const auto found = std::ranges::find(table, key, &AptitudeItem::key);
  return std::string(found == table.end() ? key : found->label);
}

const AptitudeItem* running_style_item(i64 style) {
  if (style < 1 || style > kStyleCount) return nullptr;
  return &kRunningStyles[static_cast<size_t>(style - 1)];
}

StyleAptitudes running_style_aptitudes(const DynValue& chara_info) {
  const auto grade = [&](std::string_view key) { return chara_info[key].as_int().value_or(0); };
  return {grade("proper_running_style_nige"), grade("proper_running_style_senko"),
          grade("proper_running_style_sashi"), grade("proper_running_style_oikomi")};
}

i64 best_running_style(i64 style, const StyleAptitudes& aptitudes) {
  if (!running_style_item(style)) return kNoStyle;
  const auto grade = [&](i64 of) { return aptitudes[static_cast<size_t>(of - 1)]; };
  // An unknown grade gives no reason to move, and grades from 6 up are good enough.
  if (grade(style) < 1 || grade(style) > kHighestPoorGrade) return kNoStyle;

  // Pairs compare by grade first and then by nearness to `style`. For style 4 with grades {7, 7,
  // 3, 2}, styles 1 and 2 tie at 7, and 2 wins with -2 against -3.
  const auto merit = [&](i64 of) { return std::pair(grade(of), -std::abs(of - style)); };
  i64 best = style;
  for (i64 other = 1; other <= kStyleCount; ++other) {
    // The strict comparison gives a full tie to the lower number: from style 2, equal grades for 1
    // and 3 lead to 1.
    if (merit(other) > merit(best)) best = other;
  }
  return best == style ? kNoStyle : best;
}

bool running_style_adapts(const DynValue& preset) {
  const DynValue& setting = preset["adapt_running_style"];
  return setting.is_null() || setting.truthy();
}

i64 adapt_running_style_get(const DynValue& preset, i64 style, const StyleAptitudes& aptitudes) {
  if (!running_style_adapts(preset)) return style;
  const i64 better = best_running_style(style, aptitudes);
  return better == kNoStyle ? style : better;
}

i64 running_style_parse(const DynValue& value) {
  if (!value.is_string()) return style_or_none(value.as_int().value_or(0));
  // " Pace_Chaser" becomes "pace chaser", which is style 2.
  const std::string text = replace_all(to_lower(py_strip(value.text())), "_", " ");
  // Digits have to name a style from 1 to 4; "0", "7" or a number too large to parse gives none.
  if (py_str_isdigit(text)) return style_or_none(try_parse_int(text).value_or(0));
  for (const auto& [word, style] : kStyleWords) {
    if (text == word) return style;
  }
  return kNoStyle;
}

i64 race_strategy_for_distance(const DynValue& preset, const DynValue& category,
                               const DynValue& turn, bool fall_back) {
  if (const i64 style = style_by_distance(preset, category)) return style;
  if (const i64 style = style_by_year(preset, turn)) return style;
  if (const i64 style = running_style_parse(preset["default_running_style"])) return style;
  return fall_back ? kFrontStyle : kNoStyle;
}

i64 race_strategy_lookup(const DynValue& preset, std::optional<std::string_view> category,
                         i64 turn) {
  // Does not fall back to front, so the caller can tell that the preset names no style.
  return race_strategy_for_distance(preset, category, turn, false);
}

std::optional<std::string_view> best_distance_of(const DynValue& chara_info) {
  // Matched by position with kDistances, so both must keep the same order: "short" here is
  // "sprint" there, and "middle" is "medium".
  constexpr std::string_view kGradeKeys[] = {"proper_distance_short", "proper_distance_mile",
                                             "proper_distance_middle", "proper_distance_long"};
  std::optional<std::string_view> best;
  i64 best_grade = 0;
  for (size_t i = 0; i < kDistances.size(); ++i) {
    const i64 grade = quiet_int(chara_info[kGradeKeys[i]]);
    // Starting from 0 leaves out unknown grades, so the result is empty when no grade is above 0.
    // Skipping equal grades keeps the shorter distance.
    if (grade <= best_grade) continue;
    best = kDistances[i].key;
    best_grade = grade;
  }
  return best;
}

}  // namespace velmor::roster
