/*
 * Reads planned faults from JSON and decides which of them, if any, strikes a request, counting
 * their skips and strikes down as requests pass.
 */
#include "practice/server/faults.h"

#include <algorithm>

#include "core/error.h"

namespace velmor::practice {
namespace {

// Must follow the order of FaultKind, because names and kinds are converted by position in both
// directions.
constexpr std::string_view kKindNames[] = {"refuse",    "http_status",    "drop_request",
                                           "no_effect", "refuse_applied", "lose_reply",
                                           "garbage",   "truncate",       "delay"};

}  // namespace

std::string_view fault_kind_name(FaultKind kind) { return kKindNames[static_cast<size_t>(kind)]; }

Fault Fault::from_json(const DynValue& document) {
  const auto kind = std::ranges::find(kKindNames, document["kind"].text());
  if (kind == std::end(kKindNames))
    throw value_error("unknown fault kind: " + document["kind"].text());
  const auto number = [&](std::string_view key, int fallback) {
    return static_cast<int>(document[key].as_int().value_or(fallback));
  };
  return {.endpoint = document["endpoint"].text(),
          .kind = static_cast<FaultKind>(kind - kKindNames),
          .code = number("code", 0),
          .seconds = document["seconds"].as_number().value_or(0),
          .skip = number("skip", 0),
          .times = number("times", 1),
          .percent = number("percent", 100),
          .card_id = number("card_id", 0)};
}

// With skip 2 and times 1, a fault lets two matching requests by, strikes the third and is then
// spent. Once a fault strikes, those behind it do not see the request, and their skips stay as
// they were.
std::optional<Fault> Faults::strike(std::string_view endpoint, const DynValue& arguments) {
  for (Fault& fault : planned_) {
    if (fault.times == 0 || !(fault.endpoint.empty() || fault.endpoint == endpoint)) continue;
    if (fault.card_id != 0 && arguments["start_chara"]["card_id"].as_int() != fault.card_id) {
      continue;
    }
    if (fault.skip > 0) {
      --fault.skip;
    } else if (dice_.percent(fault.percent)) {
      // A lost roll uses up nothing, and a negative count is never lowered, so it lasts for ever.
      if (fault.times > 0) --fault.times;
      return fault;
    }
  }
  return std::nullopt;
}

}  // namespace velmor::practice
