// The whole fit: teacher careers on the fitting seeds, imitation and value regression, then rounds
// in which the policy plays, the teacher labels what it reached and the networks are refitted,
// then the improvement steps; each kept only when it plays the held-out seeds better than the
// incumbent. Seeds that no step is judged on then compare the teacher with the policy that won.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "fit_policy/policy_fit.h"
#include "fit_policy/policy_improve.h"
#include "platform/files.h"

namespace velmor::fit {

// Fitting seeds start here, clear of those the tests and the bench play; so do the fitting worlds.
inline constexpr u64 kDefaultFitSeed = 1000;
inline constexpr u64 kFirstFitWorld = 1000;
inline constexpr std::string_view kFitToolVersion = "fit_policy 3";

struct FitRun {
  Path output;
  u64 seed = kDefaultFitSeed;
  // The practice worlds first_world.. first_world+worlds-1, each with its own trainee's aptitudes,
  // deck and calendar; a career's seed picks its world.
  u64 first_world = kFirstFitWorld;
  u64 worlds = 16;
  u64 careers = 96;
  u64 held_out = 96;
  u64 checked = 96;  // seeds after the held-out ones, on which nothing is chosen
  int rounds = 1;
  int threads = 3;  // changes the time alone
  FitSchedule schedule;
  ImproveSchedule improve;
};

// The brief schedule that CI fits twice to see the bytes repeat.
FitRun short_fit_run();

using FitLog = std::function<void(std::string_view line)>;

// The pack's canonical bytes.
std::string fit_run(const FitRun& run, const FitLog& log);

}  // namespace velmor::fit
