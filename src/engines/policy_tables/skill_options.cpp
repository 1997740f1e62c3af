// The skill-purchase part of the skill tables: per group the skills on sale with their lower
// tiers, every skill's price at every hint level, and the lowest rank at which each trainee's
// skill set offers a skill of a group.
#include <fmt/core.h>

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "engines/common/id_list.h"
#include "engines/policy_tables/section_writer.h"
#include "engines/policy_tables/skill_options.h"
#include "engines/policy_tables/table_failure.h"

namespace velmor::engines {
namespace {

// Last dimension of the chain array. check_option refuses longer chains, which keeps every write
// at cell * kChainLength + k inside its own cell.
constexpr int kChainLength = 2;
constexpr i64 kFirstSaleSkill = 200000;  // unique skills below are never on sale
constexpr int kHintLevels = 6;
constexpr i64 kHintDiscounts[kHintLevels] = {0, 10, 20, 30, 35, 40};  // percent
constexpr i64 kExtraDiscount = 10;
constexpr i64 kNotOffered = 127;

struct SkillRow {
  i64 group_id, rarity, group_rate, grade_value;
};

// Walks down from the option one group_rate at a time and returns the ids found, nearest tier
// first. A skill of rarity 2 and rate 2 asks for rate 1 with rarity 2 or 1, and the descending
// order lets the same rarity win. The query pins the next rate to tier - 1, so the loop must end.
std::vector<i64> lower_tiers(const MasterDbContext& handle, const SkillRow& option) {
  std::vector<i64> chain;
  i64 rarity = option.rarity;
  i64 tier = option.group_rate;
  while (tier >= 2) {
    const i64 params[] = {option.group_id, tier - 1, rarity, rarity - 1};
    const auto rows = take(mdb_query_int_rows(
        handle,
        "SELECT id, rarity, group_rate FROM skill_data WHERE group_id=? AND group_rate=? AND "
        "rarity IN (?, ?) ORDER BY rarity DESC",
        params));
    // A gap in the rates ends the chain without a failure; tiers below the gap are not looked for.
    if (rows.empty()) break;
    chain.push_back(rows[0][0]);
    // The next step searches around the rarity just found, so after a drop from 2 to 1 it accepts
    // 1 or 0.
    rarity = rows[0][1];
    tier = rows[0][2];
  }
  return chain;
}

// Runs before the option's cells are written, because the chain array has room for two tiers and
// no more. A throw here ends the whole operation through table_outcome.
void check_option(i64 id, const SkillRow& option, const std::vector<i64>& chain) {
  const bool fits = chain.size() <= kChainLength && (option.rarity == 1 || option.rarity == 2) &&
                    (chain.empty() || chain[0] >= kFirstSaleSkill) &&
                    (chain.size() < 2 || chain[1] >= kFirstSaleSkill) && id >= kFirstSaleSkill;
  if (!fits) fail_table(fmt::format("skill {}: chain {}", id, id_list_text(chain)));
}

// Turns a skill id into its index in skills.ids. An unknown id throws instead of giving -1, since
// -1 already marks an empty cell in opt and chain.
i64 position_of(const SkillsSection& skills, i64 id) {
  const auto found = skills.id_index.find(id);
  if (found == skills.id_index.end()) fail_table(fmt::format("skill {}: not in skill_data", id));
  return found->second;
}

}  // namespace

Outcome<Done> skill_option_tables(const MasterDbContext& handle, SectionWriter& writer,
                                  const SkillsSection& skills) {
  return table_outcome([&] {
    std::vector<std::pair<i64, i64>> needs;
    std::unordered_map<i64, i64> need_points;
    for (const IntRow& row : take(mdb_query_int_rows(
             handle, "SELECT id, need_skill_point FROM single_mode_skill_need_point"))) {
      needs.emplace_back(row[0], row[1]);
      need_points[row[0]] = row[1];
    }
    std::unordered_map<i64, SkillRow> rows;
    for (const IntRow& row : take(mdb_query_int_rows(
             handle, "SELECT id, group_id, rarity, group_rate, grade_value FROM skill_data"))) {
      rows[row[0]] = {row[1], row[2], row[3], row[4]};
    }

    // The set drops duplicate rows and sorts by group, then skill, which fixes the order of the
    // options inside a group.
    std::set<std::pair<i64, i64>> offers;  // (group, skill)
    for (const auto& [id, points] : needs) {
      const auto row = rows.find(id);
      // A skill without a skill_data row or with no positive grade_value is not offered. Its
      // points play no part here.
      if (row != rows.end() && row->second.grade_value > 0)
        offers.emplace(row->second.group_id, id);
    }
    std::map<i64, std::vector<i64>> groups;
    for (const auto& [group, id] : offers) groups[group].push_back(id);
    std::unordered_map<i64, i64> group_positions;
    u64 width = 0;
    for (const auto& [group, options] : groups) {
      // Groups are numbered from 0 in ascending id order. This numbering covers groups on sale and
      // is separate from the positions in skills.groups, which the hint array translates to.
      group_positions.emplace(group, static_cast<i64>(group_positions.size()));
      width = std::max<u64>(width, options.size());
    }
    const u64 group_count = groups.size();

    // Every group gets as many cells as the largest one. Cells past a group's last option keep
    // skill -1, rarity 1 and tiers -1.
    Ints opt(group_count * width, -1), rar(group_count * width, 1),
        chain(group_count * width * kChainLength, -1);
    for (const auto& [group, options] : groups) {
      for (size_t j = 0; j < options.size(); ++j) {
        const SkillRow& option = rows.at(options[j]);
        const std::vector<i64> tiers = lower_tiers(handle, option);
        check_option(options[j], option, tiers);
        // With a width of 3, option 1 of the group at position 2 lands in cell 7, and its two
        // tiers in chain entries 14 and 15.
        const u64 cell = static_cast<u64>(group_positions.at(group)) * width + j;
        opt[cell] = position_of(skills, options[j]);
        rar[cell] = option.rarity;
        for (size_t k = 0; k < tiers.size(); ++k) {
          chain[cell * kChainLength + k] = position_of(skills, tiers[k]);
        }
      }
    }

    Ints price;
    for (const i64 id : skills.ids) {
      const auto found = need_points.find(id);
      // A skill without a positive cost still gets its twelve prices, all 0, so that the array
      // keeps its full shape.
      const i64 points = found != need_points.end() && found->second > 0 ? found->second : 0;
      for (const i64 discount : kHintDiscounts) {
        // The extra discount is added to the hint's percentage, not taken off the reduced price,
        // and the division drops the fraction. At 170 points and a 35 percent hint the pair is 110
        // (from 110.5) and 93 (from 93.5).
        price.push_back(points * (100 - discount) / 100);
        price.push_back(points * (100 - kExtraDiscount - discount) / 100);
      }
    }

    Ints hint;
    for (const auto& [group, options] : groups) {
      // The vocabulary position of the group's rarity 1 pair, then of its rarity 2 pair; -1 where
      // the vocabulary has no such pair.
      hint.push_back(skills.group_position(group, 1).value_or(-1));
      hint.push_back(skills.group_position(group, 2).value_or(-1));
    }

    const auto available = take(mdb_query_int_rows(
        handle, "SELECT available_skill_set_id, skill_id, need_rank FROM available_skill_set"));
    std::set<i64> card_set;
    for (const IntRow& row : available) card_set.insert(row[0]);
    // Copied from a set, so sorted and distinct, which the lower_bound below relies on. It finds
    // every row's set id because the list is built from the same rows.
    const Ints cards(card_set.begin(), card_set.end());
    Ints avail(cards.size() * group_count * 2, kNotOffered);
    for (const IntRow& row : available) {
      const auto skill = rows.find(row[1]);
      // A skill missing from skill_data takes its id without the last digit as group, 200123
      // giving 20012, and counts as rarity 1. The skill vocabulary derives groups the same way.
      const i64 group = skill != rows.end() ? skill->second.group_id : row[1] / 10;
      i64 rarity = skill != rows.end() ? skill->second.rarity : 1;
      if (rarity == 0) rarity = 1;
      const auto position = group_positions.find(group);
      // Groups with nothing on sale have no row here, and the two slots hold rarities 1 and 2, so
      // other rows are passed over.
      if (position == group_positions.end() || (rarity != 1 && rarity != 2)) continue;
      const u64 card = std::lower_bound(cards.begin(), cards.end(), row[0]) - cards.begin();
      // With 10 groups, set 1, group position 4 and rarity 2 give (1 * 10 + 4) * 2 + 1 = 29.
      i64& cell = avail[(card * group_count + static_cast<u64>(position->second)) * 2 +
                        static_cast<u64>(rarity - 1)];
      // Several skills of a group can share a slot; the lowest rank wins, and the fill value gives
      // way to any rank below it.
      cell = std::min(cell, row[2]);
    }

    Ints krar;
    for (const i64 id : skills.ids) {
      const auto row = rows.find(id);
      // The rarity as stored, in the order of skills.ids; unlike in the avail loop, a 0 is not
      // turned into 1.
      krar.push_back(row != rows.end() ? row->second.rarity : 1);
    }

    const u64 n = skills.ids.size();
    section_put_i64(writer, "opt", {group_count, width}, opt);
    section_put_i64(writer, "rar", {group_count, width}, rar);
    section_put_i64(writer, "chain", {group_count, width, kChainLength}, chain);
    section_put_i64(writer, "price", {n, kHintLevels, 2}, price);
    section_put_i64(writer, "hint", {group_count, 2}, hint);
    section_put_i64(writer, "cards", {cards.size()}, cards);
    section_put_i64(writer, "avail", {cards.size(), group_count, 2}, avail);
    section_put_i64(writer, "krar", {n}, krar);
    return Done{};
  });
}

}  // namespace velmor::engines
