// A small skill book for the skill tests: group 10 holds a circle, a double circle and a gold
// skill, each over the one below; group 20 one skill for pace chasers; and the trainee's own skill.
#pragma once

#include <vector>

#include "engines/simulator/skill_lookups.h"

namespace velmor::engines::skill_fixture {

constexpr i64 kOwn = 100001, kCircle = 200011, kDouble = 200012, kGold = 200013, kPace = 300001;

inline SkillBookSkill skill(i64 id, i64 group, i64 rarity, i64 rate, i64 need, i32 lower,
                            i32 pair) {
  SkillBookSkill s;
  s.id = id;
  s.group_id = group;
  s.rarity = rarity;
  s.group_rate = rate;
  s.grade_value = 100 * rate;
  s.need_skill_point = need;
  s.race_value = 10 * rate;
  s.lower_index = lower;
  s.group_rarity_index = pair;
  return s;
}

inline SkillBook book() {
  SkillBook b;
  b.group_rarities = {{10, 1}, {10, 2}, {20, 1}, {30, 1}};
  b.skills = {skill(kOwn, 30, 1, 1, 0, -1, 3), skill(kCircle, 10, 1, 1, 100, -1, 0),
              skill(kDouble, 10, 1, 2, 110, 1, 0), skill(kGold, 10, 2, 3, 200, 2, 1),
              skill(kPace, 20, 1, 1, 90, -1, 2)};
  b.skills[3].raises_velocity = true;
  b.skills[4].grade_value = 508;
  b.skills[4].props[0] = {2, 0};
  b.skills[4].prop_count = 1;
  for (std::size_t i = 0; i < b.skills.size(); ++i) {
    b.skills_by_group[b.skills[i].group_id].push_back(static_cast<i32>(i));
  }
  b.buyable_groups = {10, 20};
  b.stat_points = {0, 1, 3, 6};  // a short table: readers extrapolate past its end
  return b;
}

inline SimSkills fresh() {
  SimSkills s;
  s.hint_levels.assign(4, 0);
  s.slot_bought.assign(4, 0);
  s.learned.assign(5, 0);
  return s;
}

inline SkillTrainee trainee(i64 rarity, i64 pace_aptitude) {
  SkillTrainee t;
  t.rarity = rarity;
  t.style_aptitudes = {7, pace_aptitude, 7, 7};
  t.distance_aptitudes = {7, 7, 7, 7};
  return t;
}

}  // namespace velmor::engines::skill_fixture
