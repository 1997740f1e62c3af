// What the soaks of the activities share: their size from the environment, and the kill at a
// random moment with the restart after it, which must find the program's settings, accounts and
// presets readable and its session back.
//
//   VELMOR_SOAK_SEED            the seed of the whole run, and of the practice game (1)
//   VELMOR_SOAK_ACTIVITY_KILLS  kills at random moments of each soak's stretch (1; 2 over the
//                               schedule's windows unless it is given)
#pragma once

#include <random>

#include "core/text/numbers.h"
#include "e2e/support/practice_setup.h"
#include "platform/system.h"

namespace velmor::e2e {

inline i64 from_environment(std::string_view name, i64 fallback) {
  const auto text = platform::env_lookup(name);
  return text ? py_int_parse(*text) : fallback;
}

inline u64 soak_seed() { return static_cast<u64>(from_environment("VELMOR_SOAK_SEED", 1)); }
inline i64 soak_activity_kills(i64 fallback = 1) {
  return from_environment("VELMOR_SOAK_ACTIVITY_KILLS", fallback);
}

// In seconds of real time.
inline constexpr double kRunSeconds = 120;

class ActivitiesSoak : public PracticeTest {
 protected:
  ActivitiesSoak(std::optional<double> starts_at, int rate)
      : PracticeTest(static_cast<int>(soak_seed()), starts_at, rate), dice_(soak_seed()) {}

  // In milliseconds of real time.
  static constexpr int kLongestWaitBeforeKill = 3000;

  void kill_at_random_moment() {
    std::this_thread::sleep_for(std::chrono::milliseconds(dice_() % kLongestWaitBeforeKill));
    kill_now();
  }
  void kill_now() {
    velmor.process().kill();
    velmor.stop(20);
    ++kills_;
  }

  testing::AssertionResult restarted() {
    if (!velmor.start()) return testing::AssertionFailure() << "no restart";
    const auto signed_in = [&] {
      return velmor.get("/api/session").json["success"].truthy() || sign_in()["success"].truthy();
    };
    if (!eventually(signed_in, kRunSeconds)) return testing::AssertionFailure() << "no session";
    for (const std::string_view route : {"/api/settings/app", "/api/accounts", "/api/presets"}) {
      const web::Answer answer = velmor.get(route);
      if (answer.status != 200) return testing::AssertionFailure() << route << ": " << answer.body;
    }
    return testing::AssertionSuccess();
  }

  std::mt19937_64 dice_;
  int kills_ = 0;
};

}  // namespace velmor::e2e
