/*
 * Builds the family tree for two chosen parents, counts how many of its six spark lists hold each
 * target, and turns the counts into table rows and a line of advice. The counts from
 * target_spark_sides go into saturation_rows, which marks the first target below six as the focus;
 * skills_all_saturation reuses those rows and replaces the focus with one total. weakest_link
 * needs only the tree and the relation tables.
 */
#include "roster/loop_planner/next_career_figures.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "roster/loop_planner/ladder_texts.h"

namespace velmor::roster {
namespace {

// A target is complete when all six spark lists of the family carry it.
constexpr u64 kFullFamily = 6;
// Each list that carries a spark raises the chance of inheriting it by a tenth.
constexpr double kChanceStep = 1.1;
constexpr double kWhiteChance = 20;
constexpr double kDoubleChance = 25;
constexpr double kGoldChance = 40;

// Adds three yes-or-no answers, so the result is 0 to 3; a spark that stands twice in one list
// counts once.
u64 lists_holding(const LineageRecord& veteran, std::string_view key) {
  const auto holds = [&](const std::vector<LoopSpark>& sparks) {
    return std::ranges::any_of(sparks, [&](const LoopSpark& spark) { return spark.key == key; });
  };
  return holds(veteran.sparks) + holds(veteran.parent_1_sparks) + holds(veteran.parent_2_sparks);
}

u64 have_of(const SkillSides& sides) { return sides.side_1 + sides.side_2; }

// The factor stops growing at six lists: 1.1 to the sixth is about 1.77, which gives 35, 44 and
// 71. With two lists it is 1.21, giving 24, 30 and 48.
DynValue chance_of(u64 have) {
  const double factor = std::pow(kChanceStep, static_cast<double>(std::min(have, kFullFamily)));
  const auto percent = [&](double base) { return static_cast<i64>(std::round(base * factor)); };
  return DynObject{{"white", percent(kWhiteChance)},
                   {"double", percent(kDoubleChance)},
                   {"gold", percent(kGoldChance)}};
}

std::vector<std::string> labels_of(const std::vector<std::string>& targets) {
  std::vector<std::string> labels;
  for (const std::string& key : targets) labels.push_back(spark_key_label(key));
  return labels;
}

// `count` must not exceed the size of `sides`, which is indexed unchecked.
std::optional<size_t> first_incomplete(const std::vector<SkillSides>& sides, size_t count) {
  for (size_t index = 0; index < count; ++index) {
    if (have_of(sides[index]) < kFullFamily) return index;
  }
  return std::nullopt;
}

}  // namespace

// The first two grandparent slots belong to `a` and the last two to `b`, so a slot tells whose
// side it is on.
CareerTree next_career_tree(i64 trainee_chara, const LineageRecord& a, const LineageRecord& b) {
  CareerTree tree{.trainee = trainee_chara};
  tree.slots[kParent1] = Forebear{a.saddles, a.chara};
  tree.slots[kParent2] = Forebear{b.saddles, b.chara};
  tree.slots[kGrandparent1] = a.parent_1;
  tree.slots[kGrandparent2] = a.parent_2;
  tree.slots[kGrandparent3] = b.parent_1;
  tree.slots[kGrandparent4] = b.parent_2;
  return tree;
}

std::vector<SkillSides> target_spark_sides(const std::vector<std::string>& targets,
                                           const LineageRecord& a, const LineageRecord& b) {
  std::vector<SkillSides> sides;
  for (const std::string& key : targets)
    sides.push_back({lists_holding(a, key), lists_holding(b, key)});
  return sides;
}

Saturation saturation_rows(const std::vector<std::string>& targets,
                           const std::vector<SkillSides>& sides) {
  const std::vector<std::string> labels = labels_of(targets);
  // The shorter list sets the row count, so neither is read past its end.
  const size_t count = std::min(targets.size(), sides.size());
  // Stays empty when nothing is incomplete, and then no row compares equal to it.
  const auto focus = first_incomplete(sides, sides.size());
  Saturation saturation{.focus = saturation_focus_line(labels, sides)};
  for (size_t index = 0; index < count; ++index) {
    const u64 have = have_of(sides[index]);
    saturation.rows.push_back(
        DynObject{{"name", labels[index]},
                  {"sides", DynArray{sides[index].side_1, sides[index].side_2}},
                  {"have", have},
                  {"of", kFullFamily},
                  {"focus", focus == index},
                  {"done", have >= kFullFamily},
                  {"chance", chance_of(have)}});
  }
  return saturation;
}

Saturation skills_all_saturation(const std::vector<std::string>& targets,
                                 const std::vector<SkillSides>& sides) {
  Saturation saturation = saturation_rows(targets, sides);
  for (DynValue& row : saturation.rows) row.set("focus", false);
  saturation.focus.clear();
  if (targets.empty()) return saturation;
  const size_t count = std::min(targets.size(), sides.size());
  u64 together = 0;
  // Two targets held by 6 and 3 lists add up to 9 of 12.
  for (size_t index = 0; index < count; ++index)
    together += std::min(have_of(sides[index]), kFullFamily);
  saturation.focus = fmt::format("All {} skill{} together: {} of {} in the family.", targets.size(),
                                 targets.size() == 1 ? "" : "s", together, kFullFamily * count);
  return saturation;
}

std::string saturation_focus_line(const std::vector<std::string>& labels,
                                  const std::vector<SkillSides>& sides) {
  if (labels.empty()) return "";
  const auto index = first_incomplete(sides, std::min(labels.size(), sides.size()));
  if (!index)
    return "Every target skill is 6/6 - add the next skill to your list to keep the loop growing.";
  // The first target has no finished one before it to name, so it gets its own wording.
  if (*index == 0) {
    return fmt::format("Focus: {} ({}/6) - the loop finishes it to 6/6 before the next skill.",
                       labels[0], have_of(sides[0]));
  }
  // Everything before the first incomplete target is at 6/6, so the one just before it can be
  // named as done.
  return fmt::format("{} 6/6 - next: {}", labels[*index - 1], labels[*index]);
}

std::optional<WeakestLink> weakest_link(const CareerTree& tree, const RelationTables& tables) {
  const AffinitySides sides = career_affinity_sides(tables, tree);
  std::optional<WeakestLink> weakest;
  for (size_t slot = 0; slot < kTreeSlots; ++slot) {
    // Empty slots are passed over, and the strict comparison leaves a tie with the earlier slot.
    if (tree.slots[slot] && (!weakest || sides[slot] < weakest->points))
      weakest = WeakestLink{slot, sides[slot]};
  }
  return weakest;
}

}  // namespace velmor::roster
