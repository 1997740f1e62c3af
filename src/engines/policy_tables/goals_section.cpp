// The goals tables: per race program its grade, fans by finishing place and finale round; per
// card row its race bonus and the race bonus its unique effect grants by level; eight pools of
// general skills by ground and distance; per trainee her goal stories; and per route race its
// second condition value.
#include <fmt/core.h>

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "engines/policy_tables/cards_catalog.h"
#include "engines/policy_tables/section_writer.h"
#include "engines/policy_tables/table_failure.h"
#include "engines/policy_tables/table_sections.h"

namespace velmor::engines {
namespace {

constexpr u64 kPlaces = 19;  // column 0 unused, then places 1 to 18
// Fills each fan cell that no row sets, including the unused column 0.
constexpr i64 kUnknownFans = 1000;
// Columns stand for levels 0 to 63.
constexpr u64 kCardLevels = 64;
constexpr i64 kRaceBonusEffect = 15;
constexpr u64 kPools = 8;  // two grounds, four distances each
constexpr i64 kFirstCareerStory = 500000000;
constexpr i64 kStoriesPerChara = 1000;
constexpr i64 kFatigueStories[] = {508, 509};

struct FinaleRange {
  i64 first, last, round;
};
// Both ends of a range are inclusive. Programs outside all of them keep round 0.
constexpr FinaleRange kFinaleRanges[] = {{2001, 2041, 1}, {2101, 2141, 2}, {2201, 2241, 3},
                                         {2301, 2341, 1}, {2401, 2441, 2}, {2501, 2541, 3}};

// Ids outside the array are ignored, so callers can pass ids straight from a query; when an id
// repeats, the last value stays.
void set_at(Ints& cells, i64 id, i64 value) {
  if (id >= 0 && static_cast<u64>(id) < cells.size()) cells[static_cast<size_t>(id)] = value;
}

// The three arrays share one row per program id from 0 to the largest, so an id indexes them
// directly and gaps keep their default values.
void program_arrays(const MasterDbContext& handle, SectionWriter& writer) {
  const i64 largest =
      std::max<i64>(take(mdb_query_scalar(handle, "SELECT max(id) FROM single_mode_program")), 0);
  const u64 count = static_cast<u64>(largest) + 1;
  Ints grade(count, 0);
  for (const IntRow& row : take(mdb_query_int_rows(
           handle,
           "SELECT p.id, r.grade FROM single_mode_program p JOIN race_instance ri ON ri.id = "
           "p.race_instance_id JOIN race r ON r.id = ri.race_id"))) {
    set_at(grade, row[0], row[1]);
  }
  Ints fans(count * kPlaces, kUnknownFans);
  for (const IntRow& row : take(
           mdb_query_int_rows(handle,
                              "SELECT p.id, f.[order], f.fan_count FROM single_mode_program p JOIN "
                              "single_mode_fan_count f ON f.fan_set_id = p.fan_set_id"))) {
    // Places outside 1 to 18 would land in column 0 or in the next program's cells, so they are
    // dropped along with unknown programs.
    if (row[1] < 1 || row[1] > 18 || row[0] < 0 || static_cast<u64>(row[0]) >= count) continue;
    // Program 2 at place 3 goes to cell 2 * 19 + 3 = 41.
    fans[static_cast<size_t>(row[0]) * kPlaces + static_cast<size_t>(row[1])] = row[2];
  }
  Ints round(count, 0);
  for (const FinaleRange& range : kFinaleRanges) {
    for (i64 id = range.first; id <= std::min(range.last, largest); ++id)
      set_at(round, id, range.round);
  }
  section_put_i64(writer, "p_grade", {count}, grade);
  section_put_i64(writer, "p_fan", {count, kPlaces}, fans);
  section_put_i64(writer, "p_round", {count}, round);
}

// Rows follow card_ids, so both arrays line up with any other table built on the same list.
void card_arrays(const MasterDbContext& handle, SectionWriter& writer, const Ints& card_ids) {
  const CardsCatalog cards = cards_catalog_read(handle);
  Reals race(card_ids.size(), 0.0);
  for (size_t n = 1; n < card_ids.size(); ++n) {  // row 0 is the placeholder
    race[n] = card_effect_value(cards, card_ids[n], "race_bonus");
  }
  std::unordered_map<i64, size_t> rows;
  for (size_t n = 0; n < card_ids.size(); ++n) rows[card_ids[n]] = n;
  Reals unique(card_ids.size() * kCardLevels, 0.0);
  for (const IntRow& row : take(mdb_query_int_rows(
           handle,
           "SELECT id, lv, type_0, value_0, type_1, value_1 FROM support_card_unique_effect"))) {
    const auto card = rows.find(row[0]);
    // Effects of cards outside the list are skipped, as are those that start above level 63, the
    // last column.
    if (card == rows.end() || row[1] > static_cast<i64>(kCardLevels) - 1) continue;
    // Either effect of a row may be the race bonus, and if both are, their values add up.
    const i64 bonus =
        (row[2] == kRaceBonusEffect ? row[3] : 0) + (row[4] == kRaceBonusEffect ? row[5] : 0);
    // An effect holds from its own level upwards: a bonus of 5 at level 30 adds 5 to columns 30 to
    // 63. Several rows for one card accumulate, and a negative level starts at column 0.
    for (u64 level = static_cast<u64>(std::max<i64>(row[1], 0)); level < kCardLevels; ++level) {
      unique[card->second * kCardLevels + level] += static_cast<double>(bonus);
    }
  }
  section_put_f64(writer, "c_race", {card_ids.size()}, race);
  section_put_f64(writer, "u_race", {card_ids.size(), kCardLevels}, unique);
}

void skill_pools(const MasterDbContext& handle, SectionWriter& writer,
                 const SkillsSection& skills) {
  // The four patterns are joined by OR, so a skill enters a pool when either of its conditions
  // names the distance or the ground; it need not name both. One skill can therefore be in several
  // pools.
  static constexpr std::string_view kSql =
      "SELECT id FROM skill_data WHERE is_general_skill=1 AND disable_singlemode=0 AND "
      "(condition_1 LIKE ?1 OR condition_2 LIKE ?2 OR condition_1 LIKE ?3 OR condition_2 LIKE ?4) "
      "ORDER BY id";
  // Maps a skill id to its (group, rarity) pair, the key under which skills.group_index is
  // searched.
  std::unordered_map<i64, std::pair<i64, i64>> classes;
  for (const IntRow& row :
       take(mdb_query_int_rows(handle, "SELECT id, group_id, rarity FROM skill_data"))) {
    classes[row[0]] = {row[1], row[2]};
  }
  std::vector<std::vector<i64>> pools;
  for (i64 ground = 1; ground <= 2; ++ground) {
    // The loops fix the pool number as (ground - 1) * 4 + distance - 1, so ground 2 with distance
    // 3 is pool 6.
    for (i64 distance = 1; distance <= 4; ++distance) {
      const std::string distance_pattern = fmt::format("%distance_type=={}%", distance);
      const std::string ground_pattern = fmt::format("%ground_type=={}%", ground);
      const std::string params[] = {distance_pattern, distance_pattern, ground_pattern,
                                    ground_pattern};
      auto rows = mdb_query_text_rows(handle, kSql, params);
      if (!rows) fail_table(fmt::format("{}: {}", kSql, rows.error()));
      std::vector<i64>& pool = pools.emplace_back();
      for (const SqlRow& row : *rows) {
        const i64 id = sql_value_to_i64(row.at(0));
        const auto skill = classes.find(id);
        // Skills whose group and rarity have no index are left out here, which is why the at calls
        // on classes and group_index below find their keys.
        if (skill != classes.end() && skills.group_index.contains(skill->second))
          pool.push_back(id);
      }
    }
  }
  u64 width = 0;
  for (const auto& pool : pools) width = std::max<u64>(width, pool.size());
  // Both arrays use the same cell for the same skill, one holding its group index and the other
  // its id index. Shorter pools end in -1.
  Ints groups(kPools * width, -1), ids(kPools * width, -1);
  for (size_t k = 0; k < pools.size(); ++k) {
    for (size_t j = 0; j < pools[k].size(); ++j) {
      groups[k * width + j] = skills.group_index.at(classes.at(pools[k][j]));
      // Every pooled skill must be in id_index too, because at throws on a missing key.
      ids[k * width + j] = skills.id_index.at(pools[k][j]);
    }
  }
  section_put_i64(writer, "pool", {kPools, width}, groups);
  section_put_i64(writer, "pool_k", {kPools, width}, ids);
}

// Her career stories whose title begins with "Goal ", and whether her two fatigue stories exist.
void goal_stories(const MasterDbContext& handle, SectionWriter& writer) {
  // A set, so a character with several cards is counted once; 100101 and 100102 both give 1001.
  std::set<i64> charas;
  for (const IntRow& row : take(mdb_query_int_rows(handle, "SELECT id FROM card_data")))
    charas.insert(row[0] / 100);
  // Kept sorted so that lower_bound can jump to the start of a character's block of stories.
  std::set<i64> stories;
  for (const IntRow& row :
       take(mdb_query_int_rows(handle, "SELECT story_id FROM single_mode_story_data"))) {
    stories.insert(row[0]);
  }
  std::map<i64, std::string> titles;
  for (const SqlRow& row :
       take(mdb_query_rows(handle, "SELECT [index], text FROM text_data WHERE category=181"))) {
    const SqlCell& text = row.at(1);
    // A title stored as an integer is turned into its digits, and any other non-text cell becomes
    // an empty title, which cannot match the goal prefix.
    titles[sql_value_to_i64(row.at(0))] =
        std::holds_alternative<std::string>(text) ? std::get<std::string>(text)
        : std::holds_alternative<i64>(text)       ? std::to_string(std::get<i64>(text))
                                                  : std::string();
  }
  // The last element of the set is the largest character id, so it sets the row count; row 0
  // exists even without cards.
  const u64 count = charas.empty() ? 1 : static_cast<u64>(std::max<i64>(*charas.rbegin(), 0)) + 1;
  Ints goal_n(count, 0), fatigue(count * 2, 0);
  for (const i64 chara : charas) {
    if (chara < 0 || stories.empty()) continue;
    // Character 1001 owns stories 501001000 to 501001999.
    const i64 first = kFirstCareerStory + kStoriesPerChara * chara;
    i64 goals = 0;
    for (auto story = stories.lower_bound(first);
         story != stories.end() && *story < first + kStoriesPerChara; ++story) {
      const auto title = titles.find(*story);
      // The trailing space is part of the prefix, so a title such as "Goals" is not counted.
      // Stories without a title are passed over.
      if (title != titles.end() && title->second.starts_with("Goal ")) ++goals;
    }
    goal_n[static_cast<size_t>(chara)] = goals;
    for (size_t which = 0; which < 2; ++which) {
      // For character 1001 the two flags test stories 501001508 and 501001509.
      fatigue[static_cast<size_t>(chara) * 2 + which] =
          stories.contains(first + kFatigueStories[which]);
    }
  }
  section_put_i64(writer, "goal_n", {count}, goal_n);
  section_put_bool(writer, "has_fatigue", {count, 2}, fatigue);
}

void route_values(const MasterDbContext& handle, SectionWriter& writer) {
  const auto rows =
      take(mdb_query_int_rows(handle, "SELECT id, condition_value_2 FROM single_mode_route_race"));
  // Starting from 0 gives an empty table one zero cell and keeps the size positive whatever the
  // ids are.
  i64 largest = 0;
  for (const IntRow& row : rows) largest = std::max(largest, row[0]);
  Ints values(static_cast<u64>(largest) + 1, 0);
  for (const IntRow& row : rows) set_at(values, row[0], row[1]);
  section_put_i64(writer, "r_cv2", {values.size()}, values);
}

}  // namespace

// The arrays stay local until all five steps are done, so a step that fails leaves the caller with
// no partial set. Row 0 of card_ids must be the placeholder, as its race bonus is never looked up.
Outcome<PackArrays> refpack_goals_section(const MasterDbContext& handle,
                                          const SkillsSection& skills, const Ints& card_ids) {
  return table_outcome([&] {
    PackArrays arrays;
    SectionWriter writer{arrays, "t.goals"};
    program_arrays(handle, writer);
    card_arrays(handle, writer, card_ids);
    skill_pools(handle, writer, skills);
    goal_stories(handle, writer);
    route_values(handle, writer);
    return arrays;
  });
}

}  // namespace velmor::engines
