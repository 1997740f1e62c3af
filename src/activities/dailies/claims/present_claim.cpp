// The present box: a receive may leave presents behind, so the box is pressed again, at most five
// times in all; a busy answer is settled by looking at the box rather than by pressing blindly.
#include <fmt/format.h>

#include "activities/dailies/chores_run_reply.h"
#include "activities/dailies/claims/claim_flow.h"
#include "activities/dailies/claims/reward_items.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

constexpr int kMostPresses = 5;
constexpr i64 kBusyCode = 208;

// The box answered, but without a usable count. It is kept apart from an error text and from a
// real number, 0 included.
struct Unknown {};
using PresentCount = std::variant<std::string, Unknown, i64>;

// A step that cannot go on, with the text of why.
struct StepFailed {
  std::string text;
};

// Returns the refusal's text, Unknown, or the number waiting. The count may come as a plain number
// or as an object whose two parts are added: 3 without a time limit and 2 with one give 5.
PresentCount present_box_count(ClaimApi& api, bool recheck) {
  DynValue reply;
  try {
    reply = api.gift_list();
  } catch (const game::GameApiError& error) {
    return std::string(error.what());
  }
  if (!reply_result_ok(reply)) return Unknown{};
  const DynValue& data = reply["data"];
  // A missing count means an empty box on the first look. On a re-check it must stay Unknown,
  // because 0 there would be taken as proof that the claim went through.
  const PresentCount missing = recheck ? PresentCount(Unknown{}) : PresentCount(i64{0});
  if (!data.as_object()->contains("no_receive_present_num")) return missing;
  const DynValue& waiting = data["no_receive_present_num"];
  if (waiting.is_object()) {
    try {
      return py_int_or_zero(waiting["no_time_limit_present_num"]) +
             py_int_or_zero(waiting["time_limit_present_num"]);
    } catch (const Error& error) {
      return std::string(error.what());
    }
  }
  if (waiting.is_int()) {
    if (const auto count = try_int(waiting)) return *count;
    return Unknown{};
  }
  return missing;
}

i64 received_of(const DynObject& data, i64 fallback) {
  const DynValue& received = data["receive_present_num"];
  // A missing or zero number falls back to the count that was asked for; a truthy one that cannot
  // be converted throws to the caller.
  if (!received.truthy()) return fallback;
  return py_int(received);
}

// The reply's data together with the count that was asked for, which stands in when the reply does
// not say how many were received.
struct Press {
  DynObject data;
  i64 fallback = 0;
};

// The first press, with the busy answer settled.
Press first_press(ClaimApi& api, i64 count, ClaimWork& work) {
  try {
    return {reply_data_object(api.gift_receive(count)).members(), count};
  } catch (const game::GameApiError& error) {
    // Only a busy answer falls out of this block to be settled below; any other refusal ends the
    // step.
    if (error.result_code() != kBusyCode) throw StepFailed{error.what()};
  }
  const PresentCount recheck = present_box_count(api, true);
  if (!std::holds_alternative<i64>(recheck)) {
    work.result.set("unknown", true);
    const std::string why =
        std::holds_alternative<std::string>(recheck) ? std::get<std::string>(recheck) : "no data";
    throw StepFailed{fmt::format(
        "the game was busy (208) and the re-check of the box was refused too ({}) - unknown "
        "whether the claim went through; it is re-checked on the next visit",
        why)};
  }
  const i64 left = std::get<i64>(recheck);
  if (left < 1) {
    work.log.push_back(
        "Gifts: the game was busy (208) but the box is empty now - the claim went through.");
    // A made-up reply lets the caller carry on as after a normal press. With 12 asked for it reads
    // as 12 received, no rewards to describe and nothing left, so no further press follows.
    return {DynObject{{"receive_present_num", count}}, count};
  }
  work.log.push_back(
      fmt::format("Gifts: the game was busy (208); {} still waiting - trying once more.", left));
  try {
    // Asks for what the box holds now, not for the first count, as some presents may have gone
    // through already.
    return {reply_data_object(api.gift_receive(left)).members(), left};
  } catch (const game::GameApiError& error) {
    throw StepFailed{error.what()};
  }
}

void presents_receive(ClaimApi& api, const std::map<i64, std::string>& names, ClaimWork& work) {
  const PresentCount first = present_box_count(api, false);
  if (const auto* text = std::get_if<std::string>(&first)) throw StepFailed{*text};
  if (std::holds_alternative<Unknown>(first)) {
    throw StepFailed{"the present box didn't answer - nothing was claimed"};
  }
  const i64 count = std::get<i64>(first);
  if (count < 1) {
    work.log.push_back("Present box is empty — no gifts to claim.");
    return;
  }
  const Press press = first_press(api, count, work);
  DynArray items;
  i64 received = 0;
  try {
    items = reward_items_describe(press.data["reward_summary_info"], names);
    received = received_of(press.data, press.fallback);
  } catch (const Error& error) {
    throw StepFailed{error.what()};
  }
  i64 rest = rest_present_count(press.data);
  // The first press counts as one here, even if a busy answer made first_press send a second
  // request.
  int presses = 1;
  // Example: the box holds 12, the first press receives 5 and reports 7 left. The loop looks
  // again, finds 7, presses for 7 and receives them: 12 in all, 2 presses, nothing left.
  while (rest > 0 && presses < kMostPresses) {
    const PresentCount waiting = present_box_count(api, true);
    // An unreadable look stops the pressing without an error. What was received so far is kept,
    // and the rest reported last goes into the closing log line.
    if (!std::holds_alternative<i64>(waiting)) break;
    const i64 left = std::get<i64>(waiting);
    if (left < 1) {
      rest = 0;
      break;
    }
    DynObject data;
    try {
      data = reply_data_object(api.gift_receive(left)).members();
    } catch (const game::GameApiError& error) {
      // A refusal after the first press is logged but not added to the errors, so the claim can
      // still count as ok and the presents already received are reported.
      work.log.push_back(
          fmt::format("Gifts: press {} was refused ({}) - the rest wait for the next claim.",
                      presses + 1, error.what()));
      break;
    }
    ++presses;
    // Assumes that everything asked for arrived unless the reply gives a number; unlike on the
    // first press, an explicit 0 is taken as it is.
    i64 added = left;
    try {
      for (DynValue& item : reward_items_describe(data["reward_summary_info"], names)) {
        items.push_back(std::move(item));
      }
      if (data["receive_present_num"].is_number()) added = py_int(data["receive_present_num"]);
    } catch (const Error& error) {
      throw StepFailed{error.what()};
    }
    received += added;
    rest = rest_present_count(data);
    // A press that brought nothing ends the loop, which would otherwise repeat it until the limit.
    if (added == 0) break;
  }
  work.result.set("gifts", DynObject{{"claimed", received}, {"rewards", std::move(items)}});
  work.log.push_back(fmt::format("Claimed {} gift(s) from the present box.", received));
  if (rest != 0 || presses > 1) {
    const std::string left =
        rest != 0 ? fmt::format("; {} still in the box for the next claim", rest) : "";
    work.log.push_back(fmt::format("Gifts: {} press(es){}.", presses, left));
  }
}

}  // namespace

void present_box_claim(ClaimApi& api, const std::map<i64, std::string>& names, ClaimWork& work) {
  try {
    presents_receive(api, names, work);
  } catch (const StepFailed& failure) {
    // Turning the failure into an error text here lets the flow go on to the missions.
    work.errors.push_back("gifts: " + failure.text);
    work.log.push_back(fmt::format("Gifts: couldn't claim ({}).", failure.text));
    work.result.set("gifts", DynObject{{"claimed", 0}, {"rewards", DynArray{}}});
  }
}

}  // namespace velmor::activities
