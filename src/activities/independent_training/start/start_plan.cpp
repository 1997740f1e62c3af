/*
 * Works out what a start may try, and in which order: Agenda shapes from the full list down to
 * none, TP costs, and payloads with the parents in either order. The facts supply the races and
 * the current TP, while the optional questions supply learned or published values, with the
 * payload's own figures as fallback. Nothing is sent here; the result is a plan for the start
 * drive to work through.
 */
#include "activities/independent_training/start/start_plan.h"

#include <algorithm>
#include <string>

#include "activities/independent_training/start/agenda_shapes.h"
#include "core/value/lenient.h"

namespace velmor::activities {

namespace {

// A start without a boost costs this when nothing else is known; a boost doubles it.
constexpr i64 kPlainCost = 30;
constexpr i64 kBoostedCost = 60;

// Gives null for anything that isn't an object, so calls can be nested without checking each
// level.
const DynValue& object_member(const DynValue& holder, std::string_view key) {
  return holder.is_object() && holder[key].is_object() ? holder[key] : DynValue::null();
}

DynArray with_objectives(DynArray races, const DynArray& objectives) {
  races.insert(races.end(), objectives.begin(), objectives.end());
  return races;
}

// Refused races come first and own-version races are appended without repeats. The result isn't
// sorted, so it must not be given to race_keys_contain.
RaceKeys joined_keys(const StartPlanFacts& facts) {
  RaceKeys keys = facts.refused_last_time;
  for (const RaceKey& key : facts.own_version_races) {
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
  }
  return keys;
}

struct Candidates {
  std::vector<DynArray> first;
  std::vector<DynArray> other;
  // Adds a list to both sequences. The lists with one race fewer go to `first` alone, which keeps
  // `other` short however long the Agenda is.
  void both(const DynArray& races) {
    first.push_back(races);
    other.push_back(races);
  }
};

// Cheapest change first: the whole Agenda, then without races refused before, then one free race
// fewer, then each half, then the objectives alone, then no races at all.
Candidates candidate_lists(const ItStartPlan& plan, const RaceKeys& left_out) {
  // Objectives are set apart here and added back to each reduced list but the empty one. With free
  // races A, B, C, objective O and B refused before, `first` holds ABCO, ACO, BCO, ACO, ABO, AO,
  // BCO, O and the empty list: nine, of which `other` gets six.
  const DynArray free = races_outside_keys(plan.race_array, race_key_set(plan.objective_races));
  const size_t n = free.size();
  Candidates lists;
  lists.both(plan.race_array);
  if (!left_out.empty()) {
    const DynArray trimmed = races_outside_keys(free, left_out);
    // Added just when a free race was really removed; otherwise it would repeat the whole Agenda.
    if (trimmed.size() < n) lists.both(with_objectives(trimmed, plan.objective_races));
  }
  for (size_t skip = 0; skip < n; ++skip) {
    DynArray without;
    for (size_t i = 0; i < n; ++i) {
      if (i != skip) without.push_back(free[i]);
    }
    lists.first.push_back(with_objectives(std::move(without), plan.objective_races));
  }
  // One free race needs no halves, since the loop above has already tried the list without it. An
  // odd count gives the second half the extra race: 5 splits into 2 and 3.
  if (n > 1) {
    const auto middle = free.begin() + static_cast<std::ptrdiff_t>(n / 2);
    lists.both(with_objectives(DynArray(free.begin(), middle), plan.objective_races));
    lists.both(with_objectives(DynArray(middle, free.end()), plan.objective_races));
  }
  if (!plan.objective_races.empty()) lists.both(plan.objective_races);
  lists.both(DynArray{});
  return lists;
}

std::vector<std::string> key_texts(const DynValue& shape) {
  std::vector<std::string> texts;
  for (const DynValue& entry : shape["race_array"].items()) texts.push_back(race_key_text(entry));
  return texts;
}

size_t race_count(const DynValue& shape) {
  return shape["race_array"].is_array() ? shape["race_array"].items().size() : 0;
}

// With objectives, the smallest shape is those plus the debut race. Without them it is the shape
// with the fewest races, the earliest one on a tie.
std::optional<DynValue> smallest_shape(const ItStartPlan& plan) {
  if (!plan.objective_races.empty()) {
    const DynValue* debut = plan.debut_race ? &*plan.debut_race : nullptr;
    return payload_with_race_array(plan.start_info,
                                   race_list_prepend_unique(plan.objective_races, debut));
  }
  if (plan.shapes_first.empty()) return std::nullopt;
  const auto smallest = std::min_element(
      plan.shapes_first.begin(), plan.shapes_first.end(),
      [](const DynValue& a, const DynValue& b) { return race_count(a) < race_count(b); });
  return *smallest;
}

bool boost_declared(const DynValue& payload) {
  const DynValue& start_chara = object_member(payload, "start_chara");
  if (object_member(start_chara, "selected_difficulty_info")["is_boost"].truthy()) return true;
  return start_chara["boost_story_event_id"].truthy();
}

// A missing question, no answer and an answer of 0 all count as unknown, so the caller's fallback
// applies.
std::optional<i64> present(const std::function<std::optional<i64>()>& question) {
  const auto answer = question ? question() : std::nullopt;
  return answer && *answer != 0 ? answer : std::nullopt;
}

// With use_tp 30, a boost and no answers, base is 30, the costs are 30 then 60, and the regular
// cost is 30 * 2 = 60.
void plan_costs(ItStartPlan& plan, const StartPlanFacts& facts,
                const StartPlanQuestions& questions) {
  const i64 use_tp = quiet_int(plan.payload["use_tp"]);
  const i64 base = present(questions.published_tp_cost).value_or(use_tp);
  plan.known_tp_cost = present(questions.effective_tp_cost).value_or(use_tp);
  plan.boost = boost_declared(plan.payload);
  std::vector<i64> costs;
  if (questions.tp_cost_candidates) costs = questions.tp_cost_candidates(base, plan.boost);
  const auto append = [&costs](i64 cost) {
    if (std::find(costs.begin(), costs.end(), cost) == costs.end()) costs.push_back(cost);
  };
  if (use_tp > 0) append(use_tp);
  append(plan.boost ? kBoostedCost : kPlainCost);
  // Costs the account can pay now go first.
  if (facts.current_tp && *facts.current_tp > 0) {
    // The partition is stable, so the order within each group survives: costs 60, 50, 30 with 50
    // TP become 50, 30, 60. With the TP unknown or 0 the order stays as it was.
    std::stable_partition(costs.begin(), costs.end(),
                          [&](i64 cost) { return cost <= *facts.current_tp; });
  }
  plan.tp_costs = std::move(costs);
  plan.regular_tp_cost = base * (plan.boost ? 2 : 1);
}

DynValue parents_swapped(const DynValue& payload) {
  DynValue swapped = payload.is_object() ? payload : DynValue(DynObject{});
  DynValue start_chara = payload["start_chara"];
  // The first parent is saved before its member is overwritten; otherwise both members would end
  // up with the second one.
  const DynValue first = start_chara["succession_trained_chara_id_1"];
  start_chara.set("succession_trained_chara_id_1", start_chara["succession_trained_chara_id_2"]);
  start_chara.set("succession_trained_chara_id_2", first);
  swapped.set("start_chara", std::move(start_chara));
  return swapped;
}

void plan_payloads(ItStartPlan& plan, const StartPlanQuestions& questions) {
  plan.payload_variants = {plan.payload};
  const DynValue& start_chara = object_member(plan.payload, "start_chara");
  const DynValue& first = start_chara["succession_trained_chara_id_1"];
  const DynValue& second = start_chara["succession_trained_chara_id_2"];
  // Swapping needs two different parents, so with one missing or both equal the payload stays the
  // single variant.
  if (!start_chara.is_object() || !first.truthy() || !second.truthy() || first == second) return;
  DynValue swapped = parents_swapped(plan.payload);
  const i64 a = quiet_int(first);
  const i64 b = quiet_int(second);
  // The swapped payload goes first just when the given order is not known and the reverse is. If
  // both or neither are known, or the question isn't set, the account's order is tried first.
  const bool swap_known = questions.parent_order_known && !questions.parent_order_known(a, b) &&
                          questions.parent_order_known(b, a);
  if (swap_known) {
    plan.payload_variants.insert(plan.payload_variants.begin(), std::move(swapped));
  } else {
    plan.payload_variants.push_back(std::move(swapped));
  }
}

}  // namespace

bool payload_borrows_parent(const DynValue& payload) {
  const DynValue& id = object_member(object_member(payload, "start_chara"),
                                     "rental_succession_trained_chara")["trained_chara_id"];
  // An id that isn't an integer means no borrowed parent; an integer that as_int can't return
  // counts as borrowed.
  return id.is_int() && id.as_int().value_or(1) != 0;
}

ItStartPlan it_start_plan_build(const StartPlanFacts& facts, const StartPlanQuestions& questions,
                                const DynValue& selection, const DynValue& payload) {
  ItStartPlan plan;
  plan.payload = payload;
  plan.start_info = facts.start_info;
  if (facts.start_info["race_array"].is_array()) {
    plan.race_array = facts.start_info["race_array"].items();
  }
  plan.debut_race = facts.debut_race;
  plan.objective_races = facts.objective_races;

  // The race list, debut race and objectives must be in the plan by now, because the candidate
  // lists and shapes are derived from them.
  const Candidates lists = candidate_lists(plan, joined_keys(facts));
  plan.shapes_first = agenda_variants_distinct(plan.debut_race, plan.start_info, lists.first);
  plan.shapes_other = agenda_variants_distinct(plan.debut_race, plan.start_info, lists.other);
  const std::vector<std::string> own = key_texts(plan.start_info);
  const bool own_among =
      std::any_of(plan.shapes_first.begin(), plan.shapes_first.end(),
                  [&](const DynValue& shape) { return key_texts(shape) == own; });
  // The unchanged start info is added at the end if no shape has the same races in the same order.
  // This also means shapes_first holds at least one entry when the smallest shape is picked next.
  if (!own_among) plan.shapes_first.push_back(plan.start_info);
  plan.smallest_shape = smallest_shape(plan);

  plan_costs(plan, facts, questions);
  plan_payloads(plan, questions);
  plan.succession_point_hint =
      selection.is_object() ? quiet_int(selection["_succession_point_hint"]) : 0;
  const DynValue& start_chara = object_member(payload, "start_chara");
  const DynValue& friend_card = start_chara["friend_support_card_info"];
  plan.friend_support_card_id =
      friend_card.truthy() ? quiet_int(friend_card["support_card_id"]) : 0;
  return plan;
}

// Gives the payload without a boost. One that declares none is returned as it is; otherwise both
// boost members are set to 0, even if just one was set, and a missing selected_difficulty_info is
// created.
DynValue it_start_payload(const DynValue& payload) {
  DynValue copy = payload.is_object() ? payload : DynValue(DynObject{});
  DynValue start_chara = object_member(copy, "start_chara");
  if (!start_chara.is_object()) start_chara = DynObject{};
  DynValue difficulty = object_member(start_chara, "selected_difficulty_info");
  if (!difficulty.is_object()) difficulty = DynObject{};
  if (!difficulty["is_boost"].truthy() && !start_chara["boost_story_event_id"].truthy()) {
    return payload;
  }
  difficulty.set("is_boost", 0);
  // The changed parts are put back from the inside out: difficulty into start_chara, then
  // start_chara into the copy.
  start_chara.set("selected_difficulty_info", std::move(difficulty));
  start_chara.set("boost_story_event_id", 0);
  copy.set("start_chara", std::move(start_chara));
  return copy;
}

}  // namespace velmor::activities
