// The skill book: the read-only table of skills that the Grand Masters look-ahead buys from and
// rates with. Which skills exist and what they cost, their rarity and group chain, the running
// style or distance they need, the skills each trainee card owns by rank, the evolutions with
// their conditions, and the rank points a stat value is worth. Its text form is gm_skill_book.tsv.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engines/common/outcome.h"
#include "platform/types.h"

namespace velmor::engines {

// The highest stat value with its own rank points; readers extrapolate above it.
constexpr i64 kStatPointsTop = 2500;

struct SkillProp {
  u8 running_style = 0;  // 0: any
  u8 distance_type = 0;  // 0: any
  bool operator==(const SkillProp&) const = default;
};

struct SkillBookSkill {
  i64 id = 0;
  i64 rarity = 0;
  i64 group_id = 0;
  i64 group_rate = 0;
  i64 grade_value = 0;
  i64 need_skill_point = 0;  // 0: never bought
  std::array<SkillProp, 4> props{};
  u8 prop_count = 0;
  i64 race_value = 0;
  std::array<std::int16_t, 6> ability_types{};
  i32 lower_index = -1;
  i32 group_rarity_index = 0;
  bool raises_velocity = false;
  bool operator==(const SkillBookSkill&) const = default;
};

struct SkillBookOwnSkill {
  i64 card_id = 0;
  u32 skill_index = 0;
  i64 need_rank = 0;
  bool operator==(const SkillBookOwnSkill&) const = default;
};

struct SkillBookEvolution {
  u64 conditions_begin = 0;
  u64 conditions_end = 0;
  i64 card_id = 0;
  i64 rank = 0;
  u32 evolved_index = 0;
  u32 base_index = 0;
  bool operator==(const SkillBookEvolution&) const = default;
};

struct SkillBookCondition {
  std::string text;
  i64 id = 0;
  i64 num = 0;
  i64 sub_num = 0;
  i64 timing_type = 0;
  i64 count_type = 0;
  bool operator==(const SkillBookCondition&) const = default;
};

struct SkillBook {
  std::vector<SkillBookSkill> skills;  // by id; a position is a skill index
  std::vector<std::pair<i64, i64>> group_rarities;
  std::vector<SkillBookOwnSkill> own_skills;  // by card, rank, skill index
  std::vector<SkillBookEvolution> evolutions;
  std::vector<SkillBookCondition> conditions;
  std::vector<i64> buyable_groups;
  std::vector<i32> evolution_of_base;  // per skill; -1 none
  std::vector<i64> stat_points;        // kStatPointsTop + 1 entries
  std::string header;
  std::unordered_map<i64, std::vector<i32>> skills_by_group;

  // The skill index of an id, or -1.
  i32 index_of(i64 id) const;
};

Outcome<SkillBook> skill_book_parse(std::string_view text);

// The book that ships with the program, parsed once; a book that does not parse stops the
// program, since it is part of it.
std::shared_ptr<const SkillBook> builtin_skill_book();
// Its text; the first line names the master data it was made from.
std::string_view builtin_skill_book_text();

// The rank points of stat values 0 to kStatPointsTop, the same for every book.
std::vector<i64> stat_points_table();

}  // namespace velmor::engines
