/*
 * Walks a start plan through its stages until one yields an accepted start, a verdict or a restart
 * with other options. The searching stages go through try_once(), which sends one attempt and
 * turns a thrown error into a reading: the cost was refused, another variation may help, or
 * neither. Refused costs, the last error and the answer tally collect in the shared
 * ItStartAttempt, so later stages can build on earlier refusals. The order matters:
 * it_start_variants() sets the search cost and smallest shapes that it_other_cost_search() reads.
 */
#include "activities/independent_training/start/start_stages.h"

#include <fmt/format.h>

#include <algorithm>

#include "activities/independent_training/start/start_error.h"
#include "core/text/text.h"
#include "game/api/game_error.h"
#include "game/api/result_codes.h"

namespace velmor::activities {

namespace {

using game::GameApiError;
namespace code = game::result_code;

constexpr i64 kScenarioWindowEnded[] = {2508, 2509};
// The search codes: the game wants another succession point, or a resync.
constexpr i64 kKeepSearchingCodes[] = {code::kRefused, code::kWrongState, code::kResyncNeeded};

// How many succession points one attempt may try.
constexpr i64 kCostSearchBudget = 2;
constexpr i64 kCardTestBudget = 2;
constexpr i64 kQuickSearchBudget = 40;
constexpr i64 kSlowSearchBudget = 100;
// The budget is handed to each attempt afresh: two parent orders and two remaining costs make four
// attempts, so up to 4 x 120 = 480 succession points in that stage.
constexpr i64 kOtherCostBudget = 120;

void log(ItStartStages& stages, const std::string& line) {
  if (stages.port.log) stages.port.log(line);
}

std::string costs_text(const std::vector<i64>& costs) {
  std::vector<std::string> texts;
  for (const i64 cost : costs) texts.push_back(std::to_string(cost));
  return join(texts, ", ");
}

bool is_refused(const ItStartAttempt& attempt, i64 cost) {
  return attempt.refused_costs.contains(cost);
}

StageResult verdict(ItStartStages& stages) {
  return stages.port.verdict(stages.attempt.last_error.get());
}

// A restart is passed on at once. Otherwise the stages check cost_refused before keep_searching,
// and with neither set the answer is one that another succession point would not change.
struct RefusalReading {
  std::optional<StageRestart> restart;
  bool cost_refused = false;
  bool keep_searching = false;
};

// Whether the refusal was about the cost, the succession point, or neither; an ended boost
// restarts the start without it.
RefusalReading it_boost_ended_retry(ItStartStages& stages, std::shared_ptr<const Error> error,
                                    i64 cost) {
  const ItStartPlan& plan = stages.plan;
  const Error& e = *error;
  // Returns before last_error is stored, so the ended boost does not become the cause of a later
  // verdict. With boost_dropped set, the same code falls through to the reading below, which
  // limits this to one restart.
  if (plan.boost && !stages.options.boost_dropped &&
      game::game_error_has_code(e, {code::kEventOptionRefused})) {
    log(stages,
        "The game says the event boost has ended (2510) - starting this career once without it.");
    ItStartOptions options = stages.options;
    options.boost_dropped = true;
    return {.restart = StageRestart{std::move(options)}};
  }
  RefusalReading reading;
  const auto* failure = dynamic_cast<const GameApiError*>(&e);
  reading.cost_refused = game::game_error_has_code(e, {code::kTpRefused});
  // For a transport rejection the code alone is not enough: the cost counts as refused only if the
  // text starts with "API error ", otherwise it stays open.
  if (reading.cost_refused && failure && failure->type() == GameApiError::Type::TransportRejected) {
    reading.cost_refused = e.message().starts_with("API error ");
  }
  // With a regular cost of 30 and a campaign cost of 15, code 2508 at 15 marks 15 as refused and
  // the search can move on to 30. The same code at 30 leaves cost_refused false, since no campaign
  // cost was sent.
  if (!reading.cost_refused && game::game_error_has_code(e, kScenarioWindowEnded) &&
      cost != plan.regular_tp_cost) {
    if (stages.port.learned_tp_cost && stages.port.learned_tp_cost() == cost &&
        stages.port.forget_learned_tp_cost) {
      stages.port.forget_learned_tp_cost();
    }
    if (!stages.attempt.campaign_noted) {
      stages.attempt.campaign_noted = true;
      log(stages, fmt::format("The game says the campaign behind the {} TP cost has ended (\"Event "
                              "Ended\") - trying the regular cost ({} TP).",
                              cost, plan.regular_tp_cost));
    }
    reading.cost_refused = true;
  }
  reading.keep_searching = game::game_error_has_code(e, kKeepSearchingCodes);
  stages.attempt.last_error = std::move(error);
  return reading;
}

// The outcome of one attempt: the accepted start, or how its refusal reads.
struct Tried {
  // Also set for a restart, so callers return it as it is and look at the reading only when this
  // is empty.
  std::optional<StageResult> answer;
  RefusalReading reading;
};

Tried try_once(ItStartStages& stages, const DynValue& payload, i64 cost, const DynValue& shape,
               i64 budget) {
  DynValue reply;
  try {
    reply = it_start_attempt(stages, payload, cost, shape, budget);
  } catch (const Error&) {
    RefusalReading reading =
        it_boost_ended_retry(stages, start_error_capture(std::current_exception()), cost);
    if (reading.restart) return {.answer = StageResult(std::move(*reading.restart))};
    return {.reading = reading};
  }
  // Finishing runs outside the try block: the start has already gone through, so an error thrown
  // here must reach the caller and not be taken for a refusal that leads to another start.
  return {.answer = StageResult(stages.port.accepted(stages.plan, shape, cost, reply))};
}

// Judges by the latest refusal. A call for a resync does not count against the borrowed parent,
// and without a stored error there is nothing to blame on it.
bool borrowed_parent_may_be_cause(ItStartStages& stages) {
  return stages.flags.borrowed_parent_guard && payload_borrows_parent(stages.plan.payload) &&
         stages.attempt.last_error &&
         !game::game_error_has_code(*stages.attempt.last_error, {code::kResyncNeeded});
}

// During a card test the slow searches shrink to the same small budget: a requested 100 or 120
// becomes 2.
i64 searched_budget(ItStartStages& stages, i64 budget) {
  return stages.flags.card_test_running ? kCardTestBudget : budget;
}

}  // namespace

DynValue it_start_attempt(ItStartStages& stages, const DynValue& payload, i64 tp_cost,
                          const DynValue& shape, i64 search_budget) {
  DynValue sent = payload.is_object() ? payload : DynValue(DynObject{});
  sent.set("use_tp", tp_cost);
  ItStartRequest request{.budget = search_budget,
                         .patch_step = stages.attempt.patch_step,
                         .counters = &stages.attempt.counters,
                         .succession_point_hint = stages.plan.succession_point_hint,
                         .stop_check = stages.attempt.stop_check};
  try {
    return stages.port.refill_and_start(sent, shape, request);
  } catch (const Error& error) {
    // The tally is a vector searched by text, not a map, because the order in which answers were
    // first seen has to survive.
    const std::string text = it_start_answer_text(error);
    auto& tally = stages.attempt.answer_tally;
    const auto counted = std::find_if(tally.begin(), tally.end(),
                                      [&](const auto& entry) { return entry.first == text; });
    if (counted == tally.end()) {
      tally.emplace_back(text, 1);
    } else {
      ++counted->second;
    }
    // A bare throw keeps the error's real type, which the dynamic cast in it_boost_ended_retry()
    // depends on.
    throw;
  }
}

// Pairs each payload with the costs still open. The first pair whose cost is not refused walks
// shapes_first, later pairs walk shapes_other. With costs 15 and 30 and two parent orders, a
// refusal of 15 leaves first_pass set, so 30 gets shapes_first; the swapped order then skips 15
// and tries 30 with shapes_other.
StageResult it_cost_search(ItStartStages& stages) {
  const ItStartPlan& plan = stages.plan;
  ItStartAttempt& attempt = stages.attempt;
  if (stages.options.quick_start) return StageGoOn{};
  bool first_pass = true;
  for (const DynValue& variant : plan.payload_variants) {
    for (const i64 cost : plan.tp_costs) {
      if (is_refused(attempt, cost)) continue;
      bool cost_refused = false;
      for (const DynValue& shape : first_pass ? plan.shapes_first : plan.shapes_other) {
        Tried tried = try_once(stages, variant, cost, shape, kCostSearchBudget);
        if (tried.answer) return std::move(*tried.answer);
        if (tried.reading.cost_refused) {
          attempt.refused_costs.insert(cost);
          cost_refused = true;
          break;
        }
        if (!tried.reading.keep_searching) return verdict(stages);
      }
      if (cost_refused || !first_pass) continue;
      if (borrowed_parent_may_be_cause(stages)) {
        log(stages,
            "The game refused the start with the BORROWED parent at every Agenda shape - switching "
            "to this account's own parents instead of searching further with it.");
        return verdict(stages);
      }
      first_pass = false;
    }
  }
  // Equal sizes mean that no cost is open. The comparison works because the inserted costs come
  // from tp_costs, which must hold no duplicates: a set holding 15 once would never reach the size
  // of {15, 15}.
  if (attempt.refused_costs.size() < plan.tp_costs.size()) return StageGoOn{};
  const std::string costs = costs_text(plan.tp_costs);
  if (plan.boost && !stages.options.boost_dropped) {
    log(stages,
        fmt::format("The game refused every boosted TP cost ({}). A 2x TP boost that has ended is "
                    "refused whatever cost is sent with it, so Dovrel is retrying this session "
                    "once WITHOUT the boost. If that works, the boost is no longer active on the "
                    "account, and Dovrel starts without it.",
                    costs));
    ItStartOptions options = stages.options;
    options.quick_start = false;
    options.boost_dropped = true;
    return StageRestart{std::move(options)};
  }
  if (stages.port.forget_learned_tp_cost) stages.port.forget_learned_tp_cost();
  log(stages,
      fmt::format("The game refused every TP cost Dovrel knows for Independent Training ({}). "
                  "Error 525 is a verdict on the cost alone - not on your race schedule, your "
                  "parents or your deck - so Dovrel stopped rather than searching those. Check "
                  "that a TP boost really is active if you meant to use one, and that you have "
                  "enough TP. Please report this if both look right.",
                  costs));
  return verdict(stages);
}

StageResult it_leftover_collect(ItStartStages& stages) {
  if (stages.flags.leftover_collected || stages.port.session_running()) return StageGoOn{};
  // Set before the call and kept in the runner's flags, so it outlives the restart below. That
  // restart reuses the same options, and this mark is what stops a second collection and an
  // endless loop.
  stages.flags.leftover_collected = true;
  stages.flags.leftover_check = true;
  const bool banked = stages.port.session_end(true);
  stages.flags.leftover_check = false;
  if (!banked) return StageGoOn{};
  log(stages,
      "Every smart start value was refused - but the account was actually holding a finished, "
      "uncollected career (its status reads as 'nothing running'). It has been collected and "
      "banked; starting fresh instead of searching for a value that was never the problem.");
  return StageRestart{stages.options};
}

StageResult it_start_variants(ItStartStages& stages) {
  const ItStartPlan& plan = stages.plan;
  ItStartAttempt& attempt = stages.attempt;
  if (stages.flags.borrowed_parent_skip_search && payload_borrows_parent(plan.payload)) {
    log(stages,
        "The game refused the start at every cost and Agenda shape with the BORROWED parent - the "
        "borrowed parent is the likeliest cause, so the slow start-value search is not run with "
        "it.");
    return verdict(stages);
  }
  attempt.smallest_shapes.clear();
  if (plan.smallest_shape) attempt.smallest_shapes.push_back(*plan.smallest_shape);
  // Takes the first open cost, or the plan's first when none is open; front() relies on tp_costs
  // not being empty. Costs 15 and 30 with 15 refused give 30.
  const auto open = std::find_if(plan.tp_costs.begin(), plan.tp_costs.end(),
                                 [&](i64 cost) { return !is_refused(attempt, cost); });
  attempt.search_cost = open != plan.tp_costs.end() ? *open : plan.tp_costs.front();

  const size_t n = attempt.smallest_shapes.empty()
                       ? 0
                       : attempt.smallest_shapes.front()["race_array"].items().size();
  std::string answers;
  if (!attempt.answer_tally.empty()) {
    // Sorts a copy so that the tally itself stays in first-seen order. The stable sort keeps that
    // order among equal counts: A 1, B 4, C 1 becomes B, A, C.
    StartAnswers ordered = attempt.answer_tally;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<std::string> parts;
    for (const auto& [text, count] : ordered) parts.push_back(fmt::format("{} x{}", text, count));
    answers = " The game's answers so far: " + join(parts, ", ") + ".";
  }
  log(stages,
      fmt::format("The game refused the start at every cost it publishes ({} TP) and every Agenda "
                  "shape, so the succession point is the last thing left to vary. Searching for "
                  "it against the smallest Agenda ({} race(s)) - this is the slow part and can "
                  "take several minutes; the answer is cached so it only happens once per "
                  "account.{}",
                  costs_text(plan.tp_costs), n, answers));
  if (stages.port.set_message) {
    stages.port.set_message(fmt::format(
        "Searching for a start value the game accepts (smallest Agenda, {} race(s))...", n));
  }
  const i64 budget =
      searched_budget(stages, stages.options.quick_start ? kQuickSearchBudget : kSlowSearchBudget);
  for (const DynValue& shape : attempt.smallest_shapes) {
    for (const DynValue& variant : plan.payload_variants) {
      Tried tried = try_once(stages, variant, attempt.search_cost, shape, budget);
      if (tried.answer) return std::move(*tried.answer);
      // The other parent order would be sent with the same cost, so it is not tried. Costs still
      // open are left to it_other_cost_search().
      if (tried.reading.cost_refused) {
        attempt.refused_costs.insert(attempt.search_cost);
        break;
      }
      if (!tried.reading.keep_searching) return verdict(stages);
    }
  }
  return StageGoOn{};
}

StageResult it_other_cost_search(ItStartStages& stages) {
  const ItStartPlan& plan = stages.plan;
  ItStartAttempt& attempt = stages.attempt;
  if (stages.options.quick_start) return StageGoOn{};
  // Falls back from the smallest Agenda to the last shape of the first pass, then to an empty
  // object, so there is something to send even when the plan has no shapes.
  DynValue shape = DynObject{};
  if (!attempt.smallest_shapes.empty()) {
    shape = attempt.smallest_shapes.front();
  } else if (!plan.shapes_first.empty()) {
    shape = plan.shapes_first.back();
  }
  // With costs 15, 30 and 60, where 15 was refused and 30 was the search cost, only 60 remains. An
  // empty list sends nothing.
  std::vector<i64> costs;
  for (const i64 cost : plan.tp_costs) {
    if (cost != attempt.search_cost && !is_refused(attempt, cost)) costs.push_back(cost);
  }
  const i64 budget = searched_budget(stages, kOtherCostBudget);
  for (const DynValue& variant : plan.payload_variants) {
    for (const i64 cost : costs) {
      Tried tried = try_once(stages, variant, cost, shape, budget);
      if (tried.answer) return std::move(*tried.answer);
      if (tried.reading.cost_refused) {
        attempt.refused_costs.insert(cost);
        continue;
      }
      // Leaves only the cost loop: the other parent order still gets its turn, and no verdict is
      // asked for here.
      if (!tried.reading.keep_searching) break;
    }
  }
  return StageGoOn{};
}

StageResult it_last_resort(ItStartStages& stages) {
  if (stages.options.collect_leftover && !stages.port.session_running()) {
    stages.flags.leftover_check = true;
    const bool banked = stages.port.session_end(false);
    stages.flags.leftover_check = false;
    if (banked) {
      log(stages, "A leftover session was collected and banked. Trying the start once more.");
      ItStartOptions options = stages.options;
      // The next run can neither enter this branch again nor skip the cost searches as a quick
      // start does.
      options.collect_leftover = false;
      options.quick_start = false;
      return StageRestart{std::move(options)};
    }
  }
  // it_cost_search() deals with the boost when all costs were refused. This branch catches starts
  // that got past it, with some cost still open or after a quick start that skipped it;
  // boost_dropped keeps it from repeating.
  if (stages.plan.boost && !stages.options.boost_dropped && !stages.attempt.refused_costs.empty()) {
    log(stages,
        "Every TP cost was refused with the boost declared - retrying this session once "
        "without it.");
    ItStartOptions options = stages.options;
    options.collect_leftover = false;
    options.boost_dropped = true;
    return StageRestart{std::move(options)};
  }
  return StageGoOn{};
}

StageResult it_start_stages_run(ItStartStages& stages) {
  for (auto* stage : {&it_cost_search, &it_leftover_collect, &it_start_variants,
                      &it_other_cost_search, &it_last_resort}) {
    StageResult result = stage(stages);
    if (!std::holds_alternative<StageGoOn>(result)) return result;
  }
  // All stages went on, so the verdict rests on the latest stored refusal, or on null if none was
  // stored.
  return verdict(stages);
}

}  // namespace velmor::activities
