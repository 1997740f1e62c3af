/*
 * Reads what a career has left for running a race again, checks that the next continue can be
 * paid, and books it once the game has granted it. Callers fill a ClockCounters with
 * clock_counters_read, ask continue_affordable before the request and pass the reply's data to
 * continue_spent. The reply's own numbers are preferred, and counting down by one is the fallback.
 */
#include "career/racing/continues.h"

#include <algorithm>

#include "career/racing/clock_purchase.h"
#include "career/runner/career_runner.h"
#include "core/value/value.h"
#include "game/api/career_api.h"

namespace velmor::career {
namespace {

constexpr i64 kDefaultRerunLimit = 99;
// Every account holds some money, so its count shows that the item list has been read.
constexpr i64 kMoneyItem = 59;

void read_continues(ClockCounters& counters, const DynValue& home_info) {
  counters.continues = py_int_or_zero(home_info.get("available_continue_num"));
  counters.free_continues = py_int_or_zero(home_info.get("available_free_continue_num"));
}

// `user_item` is one item row or a list of them.
std::optional<i64> clocks_reported(const DynValue& user_item) {
  if (user_item["item_id"].as_int() == kAlarmClockItem) return user_item["number"].as_int();
  for (const DynValue& row : user_item.items()) {
    if (const auto count = clocks_reported(row)) return count;
  }
  return std::nullopt;
}

}  // namespace

ClockPolicy clock_policy_read(const DynValue& settings) {
  // Any other text, or none, means Use.
  const std::string& policy = settings["clock_policy"].text();
  if (policy == "never") return ClockPolicy::Never;
  return policy == "buy" ? ClockPolicy::Buy : ClockPolicy::Use;
}

ClockCounters clock_counters_read(CareerRunner& runner, const DynValue& state_before) {
  const DynValue& settings = runner.career.settings;
  ClockCounters counters;
  counters.policy = clock_policy_read(settings);
  counters.rerun_limit = py_int_or(settings["clock_use_limit"], kDefaultRerunLimit);
  read_continues(counters, py_dict_get(state_before, "data").get("home_info"));
  const game::AccountResources held = runner.api.resources();
  // Without this proof a clock count of 0 could mean a list not yet seen, so clocks_held stays
  // empty.
  if (held.item_count(kMoneyItem) > 0) {
    counters.clocks_held = std::max<i64>(held.item_count(kAlarmClockItem), 0);
  }
  return counters;
}

bool continue_affordable(CareerRunner& runner, ClockCounters& counters, i64 turn) {
  // An empty clocks_held compares unequal to 0, so an unknown count passes and the game's answer
  // decides.
  if (counters.next_type() == kFreeContinue || counters.clocks_held != 0) return true;
  if (!clock_buy_gate(runner, turn)) return false;
  counters.clocks_held = 1;
  return true;
}

void continue_spent(CareerRunner& runner, ClockCounters& counters, const DynValue& data) {
  runner.run_state.increase("clocks_used", 1);
  // Read before the counters change, because next_type depends on free_continues: once the last
  // free one is booked, the answer would turn to a clock.
  const bool was_free = counters.next_type() == kFreeContinue;
  if (const auto reported = clocks_reported(data["user_item"])) {
    counters.clocks_held = std::max<i64>(*reported, 0);
  } else if (!was_free && counters.clocks_held > 0) {
    // Without numbers in the reply, 3 continues, none free, and 2 clocks become 2 continues and 1
    // clock.
    --*counters.clocks_held;
  }
  if (data["home_info"].is_object()) {
    read_continues(counters, data["home_info"]);
  } else {
    --(was_free ? counters.free_continues : counters.continues);
  }
}

void rerun_pause(CareerRunner& runner) {
  constexpr double kMean = 0.166, kSpread = 0.05, kShortest = 0.1, kLongest = 0.45;
  const double seconds = runner.rng.gauss(runner.api.pacing_jitter() + kMean, kSpread);
  runner.clock.sleep(std::clamp(seconds, kShortest, kLongest));
}

}  // namespace velmor::career
