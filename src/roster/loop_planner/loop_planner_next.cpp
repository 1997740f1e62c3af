/*
 * Plans the next career and the rows after it. next_pool_trainee names the member to train, or a
 * refusal that goes to "missing" and ends the work. One pool_loop_step then picks the parents for
 * her card, and its result feeds the "next" entry, the first plan row and the match figures. The
 * later rows follow the skill ladder while it is active and has a current rung, and the loop's
 * cycle otherwise. The caller must have checked that the relation tables are loaded and the cast
 * is complete.
 */
#include "roster/loop_planner/loop_planner_next.h"

#include <array>

#include <fmt/format.h>

#include "data/routes/career_route.h"
#include "roster/loop_planner/ladder_texts.h"
#include "roster/loop_planner/loop_positions.h"
#include "roster/loop_planner/next_career_figures.h"
#include "roster/loop_planner/next_pool_trainee.h"
#include "roster/loop_planner/pool_loop_step.h"
#include "roster/loop_planner/skill_ladder.h"

namespace velmor::roster {
namespace {

// Indexed by tree slot, so the order must follow the slots: the two parents, then the grandparents
// side by side. Labels repeat because the text names only the side.
constexpr std::array<std::string_view, kTreeSlots> kPositionLabels{
    "the first parent",
    "the second parent",
    "a grandparent on the first side",
    "a grandparent on the first side",
    "a grandparent on the second side",
    "a grandparent on the second side",
};

// The next career's pair as the plan shows it.
struct ShownPair {
  // These defaults stand when the step gave no pair of own veterans, or gave one without a scored
  // candidate.
  std::string parents = "the Setup's parents";
  std::string symbol;
  DynValue points;
  bool own_grandparent = false;
  // Points into the PoolStepResult it was made from, which must outlive this struct.
  const OwnPair* pair = nullptr;  // when detailed
};

std::string veteran_name(const LoopPlannerContext& context, i64 id) {
  const LineageRecord* veteran = lineage_find(context.veterans, id);
  // An id missing from the veterans is shown by number, such as "#12", so the row still identifies
  // the parent.
  return veteran ? voz_name(context.names, veteran->chara) : fmt::format("#{}", id);
}

ShownPair shown_pair(const PoolStepResult& step, const LoopPlannerContext& context) {
  ShownPair shown;
  const auto* pair = std::get_if<OwnPair>(&step.pick.parents);
  // Both are needed: the pair names the parents, and the candidate supplies the affinity and the
  // self-grandparent count.
  if (!pair || !step.candidate) return shown;
  shown.parents = fmt::format("{} + {}", veteran_name(context, pair->first),
                              veteran_name(context, pair->second));
  shown.symbol = affinity_mark(step.candidate->affinity);
  shown.points = step.candidate->affinity;
  shown.own_grandparent = step.candidate->self_grandparents > 0;
  shown.pair = pair;
  return shown;
}

// Without a shown pair the row keeps the same keys, with an empty symbol, empty points and own_gp
// false. The ladder's rows use this, as no affinity is worked out for them.
DynValue plan_row(i64 career, std::string voz, DynValue outfit, std::string parents,
                  const ShownPair* shown, std::string why) {
  return DynObject{{"career", career},
                   {"voz", std::move(voz)},
                   {"outfit", std::move(outfit)},
                   {"parents", std::move(parents)},
                   {"symbol", shown ? shown->symbol : ""},
                   {"points", shown ? shown->points : DynValue()},
                   {"own_gp", shown && shown->own_grandparent},
                   {"why", std::move(why)}};
}

DynValue member_outfit(const LoopPlannerContext& context, u64 slot) {
  const LoopCastSettings& settings = context.input.settings;
  // The slot is checked first because the lookup below indexes the members directly. A slot out of
  // range and a character without an owned card both end as an empty outfit.
  if (slot >= settings.members.size()) return nullptr;
  const i64 pinned = slot < settings.member_cards.size() ? settings.member_cards[slot] : 0;
  const TraineeCard card =
      member_trainee_card(settings.members[slot], pinned, context.input.default_card, context.razo);
  return card.found ? DynValue(outfit_name(context.names, card.card_id)) : DynValue();
}

void match_figures(DynValue& view, const LoopPlannerContext& context, const OwnPair& pair,
                   i64 card_id) {
  const LineageRecord* a = lineage_find(context.veterans, pair.first);
  const LineageRecord* b = lineage_find(context.veterans, pair.second);
  // The figures need both veterans' records. If one is missing, the view keeps its defaults: empty
  // saturation, empty focus and a null weak link.
  if (!a || !b) return;
  const LoopCastSettings& settings = context.input.settings;
  const CareerTree tree = next_career_tree(data::chara_id_of_card(card_id), *a, *b);
  // Saturation has a meaning only for a cast that aims at skills and names some; for other goals
  // the two fields stay empty. The weak link below is worked out for every goal.
  if (settings.goal == CastGoal::Skills && !settings.targets.empty()) {
    const auto sides = target_spark_sides(settings.targets, *a, *b);
    Saturation saturation = settings.skills_all ? skills_all_saturation(settings.targets, sides)
                                                : saturation_rows(settings.targets, sides);
    view.set("saturation", std::move(saturation.rows));
    view.set("focus", std::move(saturation.focus));
  }
  if (const auto weakest = weakest_link(tree, *context.input.relations)) {
    view.set(
        "weak_link",
        DynObject{
            {"text",
             fmt::format("The weakest match in the next career is {} ({} points). A better match "
                         "there raises the chance that voz passes her sparks on.",
                         kPositionLabels[weakest->position], weakest->points)}});
  }
}

void ladder_rows(DynArray& plan, const LoopPlannerContext& context, const LadderState& ladder,
                 u64 start) {
  const LoopCastSettings& settings = context.input.settings;
  const u64 rung = ladder.current_rung;
  const std::string title = ladder_rung_title(settings.targets, rung);
  // Stands for a side the ladder leaves open. The rung is checked against the targets because it
  // is used as an index; past the last target the label is empty.
  const std::string open =
      fmt::format("your best veteran with {}",
                  rung < settings.targets.size() ? spark_key_label(settings.targets[rung]) : "");
  // A side without a member slot, or with a slot beyond the cast, is filled by the open text.
  const auto side = [&](const std::optional<u64>& slot) {
    return slot && *slot < settings.members.size()
               ? voz_name(context.names, settings.members[*slot])
               : open;
  };
  // Planned from the member who trains next, so the rows continue after the career that already
  // holds the first row.
  const auto entries = ladder_turn_plan(settings.members.size(), ladder, start);
  for (size_t index = 0; index < entries.size(); ++index) {
    const PlannedCareer& entry = entries[index];
    // next_step counts from 0 and the row numbers from 1, and the first row already took next_step
    // + 1. With next_step 5, the next career is number 6 and these rows begin at 7.
    plan.push_back(plan_row(
        context.input.state.next_step + static_cast<i64>(index) + 2,
        voz_name(context.names, settings.members[entry.member]),
        member_outfit(context, entry.member),
        fmt::format("{} + {}", side(entry.first_parent), side(entry.second_parent)), nullptr,
        fmt::format("planned: skill ladder {} - if every career before hers gets the spark (a miss "
                    "retries that "
                    "voz first)",
                    title)));
  }
}

void cycle_rows(DynArray& plan, const LoopPlannerContext& context) {
  const LoopCastSettings& settings = context.input.settings;
  const RelationTables& relations = *context.input.relations;
  // Starts at 1 because the next career has its own row. With a size of 4 this adds three rows, so
  // the plan covers four careers, one for each place in the loop.
  for (i64 ahead = 1; ahead < settings.size; ++ahead) {
    const i64 career = context.input.state.next_step + ahead;
    // The place in the cycle follows from the career number counted from 0; only the printed
    // number gets the + 1 below.
    const CareerPositions positions =
        loop_career_positions(static_cast<u64>(settings.size), static_cast<u64>(career));
    // The tree is built from the members' characters without consulting the veterans, so its
    // points are an estimate from the relation tables and hold no shared races.
    const CareerTree tree = loop_career_tree(settings.members, positions);
    const i64 points = career_affinity(relations, tree);
    const auto side = [&](size_t slot) {
      // A parent slot the cycle cannot fill yet is shown as the best veteran.
      return tree.slots[slot] ? voz_name(context.names, tree.slots[slot]->chara)
                              : std::string("your best veteran");
    };
    ShownPair shown{.symbol = std::string(affinity_mark(points)),
                    .points = points,
                    .own_grandparent = !self_grandparent_slots(tree).empty()};
    plan.push_back(plan_row(
        career + 1, voz_name(context.names, tree.trainee),
        member_outfit(context, positions.trainee.member),
        fmt::format("{} + {}", side(kParent1), side(kParent2)), &shown,
        "planned: the loop's cycle (characters only; the real pick uses the box at that time)"));
  }
}

}  // namespace

void loop_planner_next_career(DynValue& view, const LoopPlannerContext& context) {
  const LoopPlannerInput& input = context.input;
  auto trainee = next_pool_trainee(input.settings, input.state, context.razo, input.default_card,
                                   context.veterans);
  if (const auto* refusal = std::get_if<std::string>(&trainee)) {
    // Added to the texts already gathered by the caller. "next" keeps its null default, so the
    // view shows a reason in place of a career.
    view.slot("missing").push(*refusal);
    view.set("plan", DynArray{});
    return;
  }
  const NextTrainee& next = std::get<NextTrainee>(trainee);
  const std::string member = voz_name(context.names, input.settings.members[next.member]);

  const PoolStepInput step_input{.cast = input.settings,
                                 .state = input.state,
                                 .relations = *input.relations,
                                 .veterans = context.veterans,
                                 .card_id = next.card_id,
                                 .ace = input.ace};
  // The callback answers true to each call, so it turns nothing down in this preview.
  const PoolStepResult step = pool_loop_step(step_input, [](i64, i64) { return true; });
  const ShownPair shown = shown_pair(step, context);
  // Read apart from the shown pair: a pair without a scored candidate still lists its two parents
  // here, while "affinity" stays empty.
  const auto* own_pair = std::get_if<OwnPair>(&step.pick.parents);

  view.set("next",
           DynObject{
               {"trainee", DynObject{{"card_id", next.card_id},
                                     {"name", outfit_name(context.names, next.card_id)}}},
               {"parents",
                own_pair ? DynValue(DynArray{loop_parent_entry(context.parents, context.veterans,
                                                               context.names, own_pair->first),
                                             loop_parent_entry(context.parents, context.veterans,
                                                               context.names, own_pair->second)})
                         : DynValue()},
               {"affinity",
                shown.pair ? DynValue(DynObject{{"points", shown.points}, {"symbol", shown.symbol}})
                           : DynValue()},
               {"why", fmt::format("{} next ({}): {}", member, next.why, step.pick.reason)}});

  DynArray plan;
  // This row rests on the veterans present now, unlike the later rows, which are projections. It
  // is pushed first so that the plan stays in career order.
  plan.push_back(plan_row(input.state.next_step + 1, member,
                          outfit_name(context.names, next.card_id), shown.parents, &shown,
                          fmt::format("{}; picked from the veterans you have now", next.why)));
  // shown.pair is set only when the pair was also scored, so the figures are left out together
  // with the affinity.
  if (shown.pair) match_figures(view, context, *shown.pair, next.card_id);

  const LadderState ladder = ladder_state(input.settings, input.state.records, context.veterans);
  // An active ladder without a current rung has no turn to plan, so the rows then fall back to the
  // cycle.
  if (ladder_active(input.settings) && ladder.has_current) {
    ladder_rows(plan, context, ladder, next.member);
  } else {
    cycle_rows(plan, context);
  }
  view.set("plan", std::move(plan));
}

}  // namespace velmor::roster
