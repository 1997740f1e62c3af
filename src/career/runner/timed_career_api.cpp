/*
 * Forwards request, login and pacing_wait to the inner API and records the duration of each
 * through one shared helper.
 */
#include "career/runner/timed_career_api.h"

#include "core/scope_exit.h"
#include "core/time/clock.h"

namespace velmor::career {

template <class Call>
auto TimedCareerApi::timed(std::string_view operation, Call call) {
  const double started = clock_.monotonic();
  // Runs when the scope is left, by return or by exception, so a failed call is noted before its
  // error travels on.
  const ScopeExit note([&] {
    calls_.push_back(
        {.operation = std::string(operation), .seconds = clock_.monotonic() - started});
  });
  return call();
}

DynValue TimedCareerApi::request(game::Endpoint endpoint, DynValue arguments) {
  return timed(endpoint.key, [&] { return inner_.request(endpoint, std::move(arguments)); });
}

void TimedCareerApi::login(int retries) {
  timed("login", [&] { inner_.login(retries); });
}

void TimedCareerApi::pacing_wait(game::CareerPause pause) {
  timed("pacing wait", [&] { inner_.pacing_wait(pause); });
}

}  // namespace velmor::career
