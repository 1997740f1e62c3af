// Scores a skill for a trainee from its name alone, by the weights of a preset's "skill_policy".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::roster {

struct ScoredSkill {
  std::string name;
  double score = 0;
  bool green = false;
  // One for each term of the score: "style:+60", "green_cap:-80".
  std::vector<std::string> reasons{};
};

class SkillPolicy {
 public:
  // Throws when the policy or the profile's green cap is of the wrong shape.
  SkillPolicy(const DynValue& policy, const DynValue& profile);

  // Throws TypeError when a weight that applies is no number.
  ScoredSkill skill_fit_score(std::string name) const;
  // Pushes down the green skills that a list, best first, holds beyond the cap.
  void apply_green_cap(std::vector<ScoredSkill>& ranked) const;

 private:
  struct Weight {
    std::string_view name;
    double standard;
  };
  static constexpr Weight kRecommended{"character_recommended_bonus", 120};
  static constexpr Weight kYellow{"yellow_skill_bonus", 75};
  static constexpr Weight kStyleMatch{"style_match_bonus", 60};
  static constexpr Weight kDistanceMatch{"distance_match_bonus", 55};
  static constexpr Weight kTerrainMatch{"terrain_match_bonus", 35};
  static constexpr Weight kUniqueSynergy{"unique_synergy_bonus", 50};
  static constexpr Weight kGreen{"green_skill_bonus", 10};
  static constexpr Weight kGreenOverCap{"green_skill_overcap_penalty", -80};
  static constexpr Weight kWrongStyle{"wrong_style_penalty", -120};
  static constexpr Weight kWrongDistance{"wrong_distance_penalty", -90};
  static constexpr Weight kDirtMismatch{"dirt_mismatch_penalty", -100};

  double value_of(const Weight& weight) const;
  void score_character(ScoredSkill& skill, std::string_view lower_name) const;
  void score_style(ScoredSkill& skill, std::string_view lower_name) const;
  void score_course(ScoredSkill& skill, std::string_view lower_name) const;
  void score_colour(ScoredSkill& skill, std::string_view lower_name) const;

  DynObject weights_;
  DynValue profile_;
  i64 green_cap_ = 0;
  // A cap that is set, yet not above 0, marks every green skill down from the start.
  bool greens_unwanted_ = false;
};

}  // namespace velmor::roster
