#include "core/settings/shipped_checks.h"
#include "game/api/game_error.h"
#include "game/pacing/career_estimate.h"
#include "game/pacing/pacer.h"
#include "support/support.h"

namespace velmor::game {
namespace {

const PacingLock kLockInForce{.table_digest = "of another table"};

struct Pacing : testing::Test {
  Pacer pacer_with(DynValue settings) {
    return Pacer(clock, {.settings = std::move(settings), .timing_seed_file = folder / "dna"});
  }
  double seconds_of(const std::function<void()>& work) {
    const double before = clock.elapsed();
    work();
    return clock.elapsed() - before;
  }
  double request_wait(Pacer& pacer, PacingArea area) {
    pacer.pacer_mark_request();
    return seconds_of([&] { pacer.pace_wait(area, "exec_command"); });
  }

  TempFolder folder;
  ManualClock clock;
};

DynValue as_list(const TurnDelay& delay) {
  return DynArray{delay.min, delay.max, delay.restore_min, delay.restore_max, delay.disabled};
}

TEST_F(Pacing, TheShippedDelaysPassTheirLockAndSeal) {
  EXPECT_EQ(pacing_lock_builtin().table_digest, delay_table_digest());
  EXPECT_EQ(delay_seal_of(pacing_constants()), kShippedDelaySeal);
}

TEST_F(Pacing, SettingsAreHeldToTheirRangesAndToALockInForce) {
  const PacingLock lock = pacing_lock_builtin();
  EXPECT_EQ(as_list(turn_delay_read(R"({"min": 0, "max": "700"})"_json, lock)),
            "[0, 600, 2.5, 600, false]"_json);
  EXPECT_EQ(
      as_list(turn_delay_read(R"({"min": 1, "max": true, "disabled": 1})"_json, kLockInForce)),
      "[8, 16, 8, 16, false]"_json);
  EXPECT_EQ(as_list(turn_delay_build({}, 4, 1, false, lock)), "[4, 4, 4, 4, false]"_json);
  EXPECT_EQ(as_list(turn_delay_build({}, 4, 9, true, lock)), "[0, 0, 2.5, 5, true]"_json);

  const DynValue pacing = R"({"scale": 0.2, "turn_factor": 3, "engine": "legacy"})"_json;
  EXPECT_EQ(pacing_config_parse(pacing, lock).scale, 0.2);
  EXPECT_EQ(pacing_config_parse(pacing, lock).turn_factor, 1);
  EXPECT_EQ(pacing_config_parse(pacing, lock).engine, DelayEngine::Dna);
  EXPECT_EQ(pacing_config_parse(pacing, kLockInForce).scale, 1);
  EXPECT_EQ(bank_hold_read("abc"), 2.0);
  EXPECT_EQ(bank_hold_read(5000), 1440.0);
}

TEST_F(Pacing, TheUsersSpeedAppliesOnlyWithinItsScope) {
  Pacer pacer = pacer_with(R"({"pacing": {"scale": 0}, "speed_scope": {"social": false}})"_json);
  EXPECT_EQ(request_wait(pacer, PacingArea::Career), 0);
  EXPECT_NEAR(request_wait(pacer, PacingArea::Social), 2.0, 1.21);
  pacer.min_floor_set(9);
  EXPECT_NEAR(request_wait(pacer, PacingArea::Career), 1.5, 1e-3);
  pacer.throttle_pause_set(clock.now() + 60);
  EXPECT_NEAR(request_wait(pacer, PacingArea::Career), 60, 1e-3);
}

TEST_F(Pacing, AWaitUnderWayFollowsTheSettingsAndTheUser) {
  Pacer pacer = pacer_with(R"({"turn_delay": {"min": 400, "max": 500},
                               "pacing": {"career_minutes": 900, "turn_factor": 2}})"_json);
  PaceInterrupt wish = PaceInterrupt::None;
  pacer.interrupt_source_set([&](PacingArea) { return wish; });
  const auto turn = [&] { return seconds_of([&] { pacer.turn_wait(); }); };
  EXPECT_NEAR(turn(), 600, 1e-3);

  clock.on_wait = [&](double) { wish = PaceInterrupt::Pause; };
  EXPECT_NEAR(turn(), 0.2, 1e-3);
  clock.on_wait = [&](double) { wish = PaceInterrupt::Stop; };
  EXPECT_THROW(request_wait(pacer, PacingArea::Career), CallStopped);
  wish = PaceInterrupt::None;
  clock.on_wait = [&](double) { pacer.turn_delay_put({.disabled = true}); };
  EXPECT_NEAR(turn(), 0.2, 1e-3);
}

TEST_F(Pacing, TheEstimateGrowsWithEveryDelay) {
  EXPECT_LT(pacer_engine(0, 2.5, 5, true), pacer_engine(0, 2.5, 5, false));
  EXPECT_LT(pacer_engine(1, 2.5, 5, false), pacer_engine(1.01, 2.5, 5, false));
  EXPECT_LT(pacer_engine(1, 2.5, 5, false), pacer_engine(1, 2.5, 6, false));
  EXPECT_EQ(pacer_engine(9, 1, 2, false), pacer_engine(2, 1, 2, false));
}

}  // namespace
}  // namespace velmor::game
