// Per skill the two skills below it in its group's rate chain and its group's position, with the
// Grand Live square kinds and the fixed knobs of the career's value.
#include <map>
#include <tuple>

#include "engines/policy_tables/section_writer.h"
#include "engines/policy_tables/table_failure.h"
#include "engines/policy_tables/table_sections.h"

namespace velmor::engines {
namespace {

constexpr int kChainSteps = 2;
constexpr i64 kFirstPlainCategory = 5;  // square categories from here on count as kind 0
// Weights of the career's end value: the rank score, the goals, the stats and the skills.
constexpr double kKnobs[] = {1.0, 0.3, 1.0, 1.0};

struct SkillClass {
  i64 group_id, rarity, group_rate;
};

// Resolves a skill id to its position in skills.ids through id_index. An id that master.mdb knows
// but the skills section does not is a table failure, so no chain entry can silently point at a
// wrong skill.
i64 id_position(const SkillsSection& skills, i64 id) {
  const auto found = skills.id_index.find(id);
  if (found == skills.id_index.end())
    fail_table("skill " + std::to_string(id) + ": not in skill_data");
  return found->second;
}

// Fills a flat list with kChainSteps entries per skill, in the order of skills.ids; -1 marks a
// step that does not exist. A skill of group_rate 3 and rarity 2 first looks for rate 2 with
// rarity 2 or 1. If that finds a rarity 1 skill, the second step looks for rate 1 with rarity 1 or
// 0. A skill of rate 2 gets at most one entry and keeps -1 in the other.
Ints rate_chains(const MasterDbContext& handle, const SkillsSection& skills,
                 const std::map<i64, SkillClass>& classes) {
  Ints chains(skills.ids.size() * kChainSteps, -1);
  for (size_t i = 0; i < skills.ids.size(); ++i) {
    const auto found = classes.find(skills.ids[i]);
    if (found == classes.end())
      fail_table("skill " + std::to_string(skills.ids[i]) + ": not in skill_data");
    SkillClass current = found->second;
    // Rates below 2 end the chain, so no query asks for rate 0 or less.
    for (int step = 0; step < kChainSteps && current.group_rate >= 2; ++step) {
      const i64 params[] = {current.group_id, current.group_rate - 1, current.rarity,
                            current.rarity - 1};
      const auto rows = take(mdb_query_int_rows(
          handle,
          "SELECT id, rarity, group_rate FROM skill_data WHERE group_id=? AND group_rate=? AND "
          "rarity IN (?, ?) ORDER BY rarity DESC",
          params));
      // A gap in the rates ends the chain too; the steps left keep their -1.
      if (rows.empty()) break;
      // The descending sort puts the skill's own rarity before the one below it, so the first row
      // is the preferred match.
      chains[i * kChainSteps + step] = id_position(skills, rows[0][0]);
      // The next step starts from the row just found, which lets the rarity window move down with
      // the chain.
      current.rarity = rows[0][1];
      current.group_rate = rows[0][2];
    }
  }
  return chains;
}

PackArrays career_section(const MasterDbContext& handle, const SkillsSection& skills,
                          const Ints& sq_cat, const Ints& gold_h) {
  std::map<i64, SkillClass> classes;
  for (const IntRow& row : take(
           mdb_query_int_rows(handle, "SELECT id, group_id, rarity, group_rate FROM skill_data"))) {
    classes[row[0]] = {row[1], row[2], row[3]};
  }
  const Ints chains = rate_chains(handle, skills, classes);
  Ints khint;
  for (const i64 id : skills.ids) {
    // at() cannot miss here, because rate_chains has already failed for an id without a class;
    // keep that call before this loop.
    const SkillClass& skill = classes.at(id);
    // Rarity 0 is looked up as rarity 1, and a group without a position gives -1.
    khint.push_back(
        skills.group_position(skill.group_id, skill.rarity == 0 ? 1 : skill.rarity).value_or(-1));
  }
  Ints kinds;
  // Categories 0 to 4 keep their number as the kind, while 5, 6 and above all become 0.
  for (const i64 category : sq_cat) kinds.push_back(category >= kFirstPlainCategory ? 0 : category);

  PackArrays arrays;
  SectionWriter writer{arrays, "t.car"};
  const u64 count = skills.ids.size();
  section_put_i64(writer, "inf", {count, kChainSteps}, chains);
  section_put_i64(writer, "khint", {count}, khint);
  section_put_i64(writer, "gold_h", {gold_h.size()}, gold_h);
  section_put_i64(writer, "sq_kind", {kinds.size()}, kinds);
  section_put_f64(writer, "knobs", {std::size(kKnobs)}, kKnobs);
  return arrays;
}

}  // namespace

Outcome<PackArrays> refpack_career_section(const MasterDbContext& handle,
                                           const SkillsSection& skills, const Ints& sq_cat,
                                           const Ints& gold_h) {
  return table_outcome([&] { return career_section(handle, skills, sq_cat, gold_h); });
}

}  // namespace velmor::engines
