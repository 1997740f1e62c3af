/*
 * Gathers the skills that hints and the card's own shop offer, prices them and puts them in buying
 * order. skill_choose first builds one TipContext with the ranks, blocks and discounts, and both
 * sources of entries read it, so it has to be complete before the first entry is made. Their
 * entries are then merged to one for each skill, labelled with the ranks of the single lists, and
 * filtered last if only the user's lists count.
 */
#include "roster/skills/skill_choice.h"

#include <algorithm>
#include <tuple>

#include "roster/skills/weighted_ranking.h"

namespace velmor::roster {
namespace {

LearnLists weighted_ranks(const SkillData& skills, const DynValue& chara_info,
                          const DynValue& preset) {
  // Empty ranks change nothing in skill_choose: the merge adds no key, and each weighted_rank
  // becomes kNotListed.
  if (!skill_ranking_is_weighted(preset)) return {};
  std::vector<std::string> names;
  for (const i64 id : skills.table.ids()) names.push_back(skills.table[id].name);
  return skill_rank_weighted(names, skills.trainee_profiles, preset, chara_info);
}

void add_hint_entries(SkillEntries& entries, const TipContext& context,
                      const DynValue& chara_info) {
  for (const SkillHint& hint : skill_hints_of(chara_info)) {
    TipResolution resolution = skill_priority_rules(context, hint);
    if (resolution.skip_reason.empty()) entries.push_back(std::move(resolution.entry));
  }
}

// The next skill of a group and rarity, when the shop sells it with everything it needs.
std::optional<SkillEntry> shop_entry(const TipContext& context, const SkillIds& shop, i64 group,
                                     i64 rarity) {
  const SkillTable& table = context.table;
  const auto available = [&](i64 id) {
    return shop.contains(id) && !context.held_back.contains(id) && !context.is_blocked(id);
  };
  // The next skill to buy in the group need not be the one that put the group into the set, so it
  // is checked against the shop again.
  const i64 id = skill_group_next(table, group, rarity, context.learned);
  if (table[id].need_skill_point == 0 || !available(id)) return std::nullopt;

  SkillEntry entry{.skill_id = id,
                   .name = table[id].name,
                   .bundled_skill_ids = bundled_skills(table, group, id, context.learned),
                   .group_id = group,
                   .tip_rarity = rarity,
                   .candidate_skill_ids = {id},
                   .resolution_reason = ResolutionReason::SkillShop,
                   .priority = learn_list_priority(id, table[id].name, context.lists),
                   .unproven = false};
  // The price covers the whole bundle, so one bundled skill that is not sold, is held back or is
  // blocked rules out the entry.
  if (!std::ranges::all_of(entry.bundled_skill_ids, available)) return std::nullopt;
  // Comes after the entry is filled, because the price is worked out from its bundle. The hint
  // level stays 0 for a shop entry.
  entry.cost = context.hints.price_with_bundle(table, entry);
  return entry;
}

void add_shop_entries(SkillEntries& entries, const TipContext& context, const SkillIds& shop,
                      ShopMode mode) {
  // A set, because several skills of the shop can share a group and rarity and would lead to the
  // same next skill.
  std::set<std::pair<i64, i64>> groups_and_rarities;
  for (const i64 id : shop) {
    if (context.table[id].need_skill_point == 0) continue;
    groups_and_rarities.emplace(context.table.group_of(id), context.table[id].rarity);
  }
  for (const auto& [group, rarity] : groups_and_rarities) {
    auto entry = shop_entry(context, shop, group, rarity);
    // ListedShopSkills needs a rank below kNotListed, so 998 passes and 999 does not.
    if (entry && (mode == ShopMode::AllShopSkills || entry->priority < kNotListed)) {
      entries.push_back(std::move(*entry));
    }
  }
}

SkillEntries best_entry_of_each_skill(SkillEntries entries) {
  // The hint levels are swapped between the two sides to sort them downwards, while the rest sort
  // upwards. At equal priority, hint level 3 at cost 200 comes before level 0 at cost 150.
  std::ranges::stable_sort(entries, [](const SkillEntry& a, const SkillEntry& b) {
    return std::tie(a.priority, b.hint_level, a.cost, a.skill_id) <
           std::tie(b.priority, a.hint_level, b.cost, b.skill_id);
  });
  SkillIds seen;
  SkillEntries best;
  for (SkillEntry& entry : entries) {
    // After the sort the first entry of a skill is its best one, so a skill that is both hinted
    // and in the shop keeps the better offer.
    if (seen.insert(entry.skill_id).second) best.push_back(std::move(entry));
  }
  return best;
}

}  // namespace

TipContext tip_context_of(const SkillData& skills, const DynValue& preset, const SkillIds& learned,
                          const SkillIds& held_back) {
  return {.table = skills.table,
          .learned = learned,
          .held_back = held_back,
          .lists = skill_assignment_lists(skills, preset),
          .blocked = skill_block_lists(skills, preset),
          .hints = {},
          .skip_double_circle_unless_high_hint =
              preset["skip_double_circle_unless_high_hint"].truthy()};
}

SkillEntries skill_choose(const SkillData& skills, const DynValue& chara_info,
                          const DynValue& preset, ShopMode mode, const SkillIds& held_back) {
  const bool only_user_lists = preset["learn_skill_only_user_provided"].truthy();
  if (only_user_lists && !has_user_learn_lists(preset)) return {};

  // The context holds a reference to this set, so it has to be a named local that lives as long as
  // the context.
  const SkillIds learned = learned_skill_ids(chara_info);
  const LearnLists weighted = weighted_ranks(skills, chara_info, preset);
  TipContext context = tip_context_of(skills, preset, learned, held_back);
  // insert leaves keys that are already there alone, so a rank from the preset's lists stands:
  // with 2 from a list and 0 from the weighting, the key keeps 2.
  context.lists.insert(weighted.begin(), weighted.end());
  // tip_context_of leaves the discounts empty, so they must be set before any entry is priced.
  context.hints = HintTable(chara_info);

  SkillEntries entries;
  add_hint_entries(entries, context, chara_info);
  if (mode != ShopMode::HintsOnly) {
    add_shop_entries(entries, context, card_shop_skills(skills, chara_info), mode);
  }
  entries = best_entry_of_each_skill(std::move(entries));

  // These are the user's lists alone. A skill ranked by the defaults or the built-in tiers has a
  // priority below kNotListed but still does not count as listed().
  const LearnLists user_lists = user_learn_lists(preset);
  for (SkillEntry& entry : entries) {
    entry.list_rank = learn_list_priority(entry.skill_id, entry.name, user_lists);
    entry.weighted_rank = learn_list_priority(entry.skill_id, entry.name, weighted);
  }
  if (only_user_lists) {
    std::erase_if(entries, [](const SkillEntry& entry) {
      return entry.priority >= kNotListed ||
             entry.resolution_reason == ResolutionReason::CircleVariant;
    });
  }
  return entries;
}

}  // namespace velmor::roster
