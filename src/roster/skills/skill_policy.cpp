/*
 * Scores a skill by the words and marks in its name, as a sum of weighted terms that each leave a
 * reason behind. skill_fit_score runs the four score functions over one ScoredSkill, and the
 * weights come from the policy or else from the defaults in the class. The green cap depends on a
 * skill's place among others, so it is a second step: the caller scores and ranks the skills
 * first, then passes the list to apply_green_cap.
 */
#include "roster/skills/skill_policy.h"

#include <algorithm>
#include <cmath>

#include "core/ranges.h"
#include "core/value/value.h"
#include "roster/skills/lenient_readers.h"
#include "roster/skills/skill_names.h"

namespace velmor::roster {
namespace {

// The share is cut to a whole number: the standard 55 gives 24.75, which counts as 24.
constexpr double kSecondaryDistanceShare = 0.45;

constexpr std::pair<std::string_view, std::string_view> kStyleWords[] = {{"front", "runner"},
                                                                         {"front", "lead"},
                                                                         {"pace", "pace chaser"},
                                                                         {"late", "late surger"},
                                                                         {"end", "end closer"}};
constexpr std::string_view kGreenWords[] = {
    "right-handed", "left-handed", "spring", "summer", "fall", "winter", "firm", "soft", "rainy"};

// The text has to be in lower case already; the fragments are lowered here. An empty fragment is
// skipped because every text contains it, and it would match every skill.
bool text_has_any_fragment(std::string_view lower_text, const DynValue& fragments) {
  if (fragments.is_object()) return false;
  return std::ranges::any_of(row_text_list(fragments), [&](const std::string& fragment) {
    return !fragment.empty() && contains(lower_text, to_lower(fragment));
  });
}

// The fallback applies only when the key is absent.
std::string setting_grade(const DynValue& letters, std::string_view key,
                          std::string_view fallback) {
  const DynValue* letter = letters.find(key);
  return letter ? to_upper(py_str(*letter)) : std::string(fallback);
}

// The score takes the full value, while the reason shows it as a whole number. Labels of bonuses
// end in "+"; a penalty brings its own minus sign, as in "green_cap:-80".
void add_term(ScoredSkill& skill, std::string_view label, double value) {
  skill.score += value;
  skill.reasons.push_back(fmt::format("{}{}", label, saturating_int(value)));
}

}  // namespace

SkillPolicy::SkillPolicy(const DynValue& policy, const DynValue& profile) : profile_(profile) {
  if (const DynValue& weights = policy.get("weights"); weights.truthy()) {
    weights_ = py_dict_from(weights);
  }
  // The policy's cap goes before the profile's. With neither, one green skill is free of the
  // penalty.
  const DynValue* cap = policy.find("max_green_skills");
  if (!cap) cap = profile.find("green_skill_cap");
  green_cap_ = cap ? py_int_or_zero(*cap) : 1;
  // A plain 0 is not truthy and leaves this false; apply_green_cap then marks down every green
  // skill from the first on. A cap of -1 sets it, and score_colour takes the penalty instead.
  greens_unwanted_ = cap && cap->truthy() && green_cap_ <= 0;
}

// A weight is checked only when its term applies, so a bad one goes unnoticed until a name calls
// for it. A boolean counts as a number, as in Python, whose wording the error follows.
double SkillPolicy::value_of(const Weight& weight) const {
  const DynValue* value = weights_.find(weight.name);
  if (!value) return weight.standard;
  if (value->is_bool() || value->is_number()) return py_float(*value);
  throw type_error(
      fmt::format("unsupported operand type(s) for +=: 'int' and '{}'", value->type_name()));
}

ScoredSkill SkillPolicy::skill_fit_score(std::string name) const {
  // The lowered copy has to be made before the name is moved into the result.
  const std::string lower_name = to_lower(name);
  ScoredSkill skill{.name = std::move(name)};
  score_character(skill, lower_name);
  score_style(skill, lower_name);
  score_course(skill, lower_name);
  score_colour(skill, lower_name);
  return skill;
}

// The terms are independent. A name that is both preferred and avoided gets 120 and -120 by
// default, which cancel out.
void SkillPolicy::score_character(ScoredSkill& skill, std::string_view lower_name) const {
  if (text_has_any_fragment(lower_name, profile_["preferred_skill_fragments"])) {
    add_term(skill, "character:+", value_of(kRecommended));
  }
  if (text_has_any_fragment(lower_name, profile_["avoid_skill_fragments"])) {
    add_term(skill, "avoided:", value_of(kWrongStyle));
  }
  const std::string unique = to_lower(py_str_or_empty(profile_["unique_skill"]));
  if (!unique.empty() && contains(lower_name, unique)) {
    add_term(skill, "unique:+", value_of(kUniqueSynergy));
  }
}

// Each side counts once, however many words match. A name with words of both the recommended and
// another style gets both terms, by default 60 - 120 = -60.
void SkillPolicy::score_style(ScoredSkill& skill, std::string_view lower_name) const {
  bool own = false;
  bool other = false;
  for (const auto& [style, word] : kStyleWords) {
    if (!contains(lower_name, word)) continue;
    (style == profile_["recommended_style"].text() ? own : other) = true;
  }
  if (own) add_term(skill, "style:+", value_of(kStyleMatch));
  if (other) add_term(skill, "wrong_style:", value_of(kWrongStyle));
}

void SkillPolicy::score_course(ScoredSkill& skill, std::string_view lower_name) const {
  if (text_has_any_fragment(lower_name, profile_["primary_distances"])) {
    // A primary match shuts out the secondary one, but the check for distances to avoid is made
    // either way.
    add_term(skill, "distance:+", value_of(kDistanceMatch));
  } else if (text_has_any_fragment(lower_name, profile_["secondary_distances"])) {
    add_term(skill, "secondary_distance:+",
             std::trunc(value_of(kDistanceMatch) * kSecondaryDistanceShare));
  }
  if (text_has_any_fragment(lower_name, profile_["avoid_distances"])) {
    add_term(skill, "wrong_distance:", value_of(kWrongDistance));
  }

  const DynValue& track = profile_["track_aptitude"];
  if (contains(lower_name, "dirt") &&
      is_one_of(setting_grade(track, "dirt", "G"), "D", "E", "F", "G")) {
    add_term(skill, "dirt_mismatch:", value_of(kDirtMismatch));
  }
  if (contains(lower_name, "turf") && is_one_of(setting_grade(track, "turf", "C"), "S", "A", "B")) {
    add_term(skill, "terrain:+", value_of(kTerrainMatch));
  }
}

void SkillPolicy::score_colour(ScoredSkill& skill, std::string_view lower_name) const {
  // The marks are looked for in the name as given, the words in its lowered copy. A cross does not
  // make a skill green.
  skill.green =
      skill_name_holds_mark(skill.name, SkillGradeMark::Circle) ||
      skill_name_holds_mark(skill.name, SkillGradeMark::DoubleCircle) ||
      std::ranges::any_of(kGreenWords, [&](auto word) { return contains(lower_name, word); });
  if (!skill.green) {
    add_term(skill, "yellow:+", value_of(kYellow));
    return;
  }
  add_term(skill, "green:+", value_of(kGreen));
  if (greens_unwanted_) add_term(skill, "green_cap:", value_of(kGreenOverCap));
}

void SkillPolicy::apply_green_cap(std::vector<ScoredSkill>& ranked) const {
  // score_colour has already taken the penalty from each green skill in this case, so a second one
  // must not follow.
  if (greens_unwanted_) return;
  i64 greens = 0;
  for (ScoredSkill& skill : ranked) {
    // The count rises only at green skills. With a cap of 1 and three of them, the second and
    // third lose 80 by default; the list is not sorted again here.
    if (skill.green && ++greens > green_cap_) {
      add_term(skill, "green_cap:", std::trunc(value_of(kGreenOverCap)));
    }
  }
}

}  // namespace velmor::roster
