/*
 * Turns a hint into the skill it would buy, with price and rank, or into the reason for passing it
 * over. Candidates come from the hint's group, a chain of filters narrows them, and the first one
 * left is the skill to buy. The price includes the skills bundled with it, each at its own hint
 * level from the HintTable. The entry goes back in either case, filled only as far as the filters
 * let it, so the skip reason has to be looked at before the entry is used.
 */
#include "roster/skills/hint_resolution.h"

#include <algorithm>

#include "core/ranges.h"
#include "core/value/lenient.h"

namespace velmor::roster {
namespace {

// The condition that makes every skill cheaper, by this many percentage points.
constexpr i64 kFastLearnerEffect = 7;
constexpr i64 kFastLearnerDiscount = 10;
// Where the context asks for the rule, a double circle is rejected at hint level 3 and accepted at
// 4.
constexpr i64 kHighHintLevel = 4;

constexpr std::string_view kUnknownMaster = "unknown_master";
constexpr std::string_view kFailedThisTurn = "failed_this_turn";
constexpr std::string_view kBlacklist = "blacklist";

// A hint without a rarity stands for any skill of its group that is left to learn.
std::vector<i64> candidates_of(const TipContext& context, const SkillHint& hint) {
  // A hint with a rarity yields one candidate at most, so the rules below for several variants
  // matter only to hints without one.
  if (hint.rarity != 0) {
    const i64 next = skill_group_next(context.table, hint.group_id, hint.rarity, context.learned);
    return next == 0 ? std::vector<i64>() : std::vector{next};
  }
  std::vector<i64> members = context.table.group_members(hint.group_id);
  std::erase_if(members,
                [&](i64 id) { return skill_is_covered(context.table, id, context.learned); });
  return members;
}

// Blocking a higher, double-circle grade leaves the lower one free.
bool blocks_the_hint(const TipContext& context, const std::vector<i64>& variants) {
  // The first variant is the one to be bought, so a block on it always counts. A block on a later
  // one counts too, unless its name is a double circle.
  return std::ranges::any_of(variants, [&](i64 id) {
    return context.is_blocked(id) &&
           (id == variants.front() || !is_double_circle_name(context.table[id].name));
  });
}

// A listed higher grade makes the lower one urgent, since that has to be bought first.
void rank_entry(SkillEntry& entry, const TipContext& context, const std::vector<i64>& variants) {
  bool has_circle = false;
  for (const i64 id : variants) {
    const std::string& name = context.table[id].name;
    // The circle mark is noted even on a blocked variant, whereas a blocked variant's place in the
    // lists is ignored.
    has_circle = has_circle || skill_name_last_mark(name) == SkillGradeMark::Circle;
    if (context.is_blocked(id)) continue;
    entry.priority = std::min(entry.priority, learn_list_priority(id, name, context.lists));
  }
  if (entry.priority < kNotListed) {
    entry.resolution_reason = ResolutionReason::PriorityMatch;
  } else if (has_circle) {
    // affordable_plan drops entries with this reason when it is told to skip circle variants.
    entry.resolution_reason = ResolutionReason::CircleVariant;
    entry.priority = kFirstGuessedRank;
  } else {
    entry.resolution_reason = ResolutionReason::FirstValidVariant;
  }
}

// Fills in the entry as far as it gets, and answers why it stopped.
std::string_view resolve(SkillEntry& entry, const TipContext& context) {
  const SkillTable& table = context.table;
  // The filters work on a copy, so the entry still reports all its candidates. Their order decides
  // the reason: when holding back ids empties the list, the answer is "failed_this_turn", even if
  // those skills bear a cross as well.
  std::vector<i64> variants = entry.candidate_skill_ids;
  if (variants.empty()) return kUnknownMaster;
  std::erase_if(variants, [&](i64 id) { return context.held_back.contains(id); });
  if (variants.empty()) return kFailedThisTurn;
  std::erase_if(variants, [&](i64 id) {
    return skill_name_last_mark(table[id].name) == SkillGradeMark::Cross;
  });
  if (variants.empty()) return "no_normal_skills";
  if (blocks_the_hint(context, variants)) return kBlacklist;

  const i64 skill_id = variants.front();
  const std::string& name = table[skill_id].name;
  if (name.empty()) return kUnknownMaster;
  if (context.skip_double_circle_unless_high_hint && entry.hint_level < kHighHintLevel &&
      skill_name_last_mark(name) == SkillGradeMark::DoubleCircle) {
    return "rule_rejected";
  }

  // From here on the entry names its skill, even if a blocked bundle then stops it before the
  // bundle and the cost are filled in.
  entry.skill_id = skill_id;
  entry.name = name;
  auto bundle = bundled_skills(table, entry.group_id, skill_id, context.learned);
  if (std::ranges::any_of(bundle, [&](i64 id) { return context.is_blocked(id); })) {
    return kBlacklist;
  }
  entry.bundled_skill_ids = std::move(bundle);
  // The price reads the bundle from the entry, so it can only be worked out after the bundle is
  // stored there.
  entry.cost = context.hints.price_with_bundle(table, entry);
  rank_entry(entry, context, variants);
  return {};
}

}  // namespace

HintTable::HintTable(const DynValue& chara_info) {
  if (contains(json_int_list(chara_info["chara_effect_id_array"]), kFastLearnerEffect)) {
    extra_discount_ = kFastLearnerDiscount;
  }
  for (const SkillHint& hint : skill_hints_of(chara_info)) {
    // Several hints may share a key, and the highest level wins. The rarity is raised to white at
    // least, both here and in price_with_bundle; if only one of them did so, the lookup could
    // miss.
    i64& level = level_by_group_and_rarity_[{hint.group_id, std::max(hint.rarity, kWhiteRarity)}];
    level = std::max(level, hint.level);
  }
}

i64 HintTable::price_with_bundle(const SkillTable& table, const SkillEntry& entry) const {
  i64 price = skill_cost(table, entry.skill_id, entry.hint_level, entry.name, extra_discount_);
  for (const i64 id : entry.bundled_skill_ids) {
    const std::pair key(table.group_of(id), std::max(table[id].rarity, kWhiteRarity));
    const i64 level = value_or(level_by_group_and_rarity_, key);
    price += skill_cost(table, id, level, table[id].name, extra_discount_);
  }
  return price;
}

TipResolution skill_priority_rules(const TipContext& context, const SkillHint& hint) {
  SkillEntry entry{.group_id = hint.group_id,
                   .tip_rarity = hint.rarity,
                   .hint_level = hint.level,
                   .candidate_skill_ids = candidates_of(context, hint)};
  // The reasons are literals, so this view stays good after the entry is moved.
  const std::string_view skip_reason = resolve(entry, context);
  return {std::move(entry), skip_reason};
}

DynValue tip_resolution_json(const TipResolution& resolution) {
  const auto& [entry, skip_reason] = resolution;
  const bool buyable = skip_reason.empty();
  DynObject json{
      {"group_id", entry.group_id},
      {"tip_rarity", entry.tip_rarity},
      {"hint_level", entry.hint_level},
      {"candidate_skill_ids", entry.candidate_skill_ids},
      {"resolved_skill_id", entry.skill_id},
      {"resolved_name", entry.name},
      {"cost", entry.cost},
      {"priority", entry.priority},
      {"resolution_reason", resolution_reason_name(entry.resolution_reason)},
      {"master_exists", buyable},
      {"skip_reason", buyable ? DynValue() : DynValue(skip_reason)},
      {"failed_scope", skip_reason == kFailedThisTurn ? DynValue("this_turn") : DynValue()}};
  if (buyable) json.set("bundled_skill_ids", entry.bundled_skill_ids);
  return json;
}

}  // namespace velmor::roster
