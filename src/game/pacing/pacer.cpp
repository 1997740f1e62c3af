#include "game/pacing/pacer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/crypto/crypto.h"
#include "game/api/game_error.h"

namespace velmor::game {

namespace {

// The hold before banking an idle career when the user set none, in seconds.
constexpr double kBankHoldShippedMin = 120;
constexpr double kBankHoldShippedMax = 300;

}  // namespace
namespace {

constexpr double kSliceSeconds = 0.2;
// Less than this is not worth a wait, and could be lost in the clock's rounding.
constexpr double kShortestWait = 1e-6;
constexpr double kQuickDelayMin = 0.01;
constexpr double kQuickDelayMax = 0.05;
constexpr double kLargestJitter = 0.02;

}  // namespace

PacingConfig Pacer::State::config_for(PacingArea area) const {
  if (config.engine == DelayEngine::Legacy) return {.engine = DelayEngine::Legacy};
  return scope.covers(area) ? config : PacingConfig{};
}

double Pacer::State::request_delay(PacingArea area, double drawn) const {
  const PacingConfig applied = config_for(area);
  return std::max(drawn * applied.scale, applied.min_floor_sec);
}

double Pacer::State::turn_delay_at(double share) const {
  const TurnDelay range = scope.covers(PacingArea::Career) ? turn_delay : TurnDelay{};
  if (range.disabled) return 0;
  const double factor = std::max(config.turn_factor, 1.0);
  return std::lerp(std::min(range.min * factor, kLongestTurnDelay),
                   std::min(range.max * factor, kLongestTurnDelay), share);
}

Pacer::Pacer(Clock& clock, const PacerSetup& setup)
    : clock_(clock),
      lock_(setup.lock),
      seed_file_(setup.timing_seed_file),
      state_(State{.random = PyRandom(setup.launch_seed),
                   .turn_delay = turn_delay_read(setup.settings["turn_delay"], lock_),
                   .scope = speed_scope_read(setup.settings["speed_scope"]),
                   .bank_hold = bank_hold_read(setup.settings["it_bank_hold_min"])}) {
  state_.with(
      [&](State& state) { state.machine = machine_dna_make(setup.machine_node, state.random); });
  pacing_config_apply(pacing_config_parse(setup.settings["pacing"], lock_));
  if (pacing_config().engine == DelayEngine::Dna) timing_profile_reload();
}

void Pacer::interrupt_source_set(InterruptSource source) {
  state_.lock()->interrupt = std::move(source);
}

double Pacer::draw(std::string_view key) {
  const DelayRow& row = delay_row(key);
  auto state = state_.lock();
  if (state->config.engine == DelayEngine::Legacy) return state->random.uniform(row.min, row.max);

  const MachineDna& machine = state->machine;
  const double spread = machine.request_spread[fnv1a_64(key) % machine.request_spread.size()];
  const double phase = 2 * std::numbers::pi * clock_.monotonic() / machine.rhythm_seconds;
  const double rhythm = 1 + machine.rhythm_depth * std::sin(phase);
  return delay_draw(row, state->profile.avg * spread * rhythm, state->random);
}

void Pacer::wait(PacingArea area, const std::function<double(const State&)>& seconds_left,
                 bool ends_on_pause) {
  const InterruptSource source = state_.lock()->interrupt;
  while (true) {
    const PaceInterrupt interrupt = source ? source(area) : PaceInterrupt::None;
    if (interrupt == PaceInterrupt::Stop) throw CallStopped();
    if (interrupt == PaceInterrupt::Pause && ends_on_pause) return;
    const double left = state_.with(seconds_left);
    if (left < kShortestWait) return;
    clock_.sleep(std::min(left, kSliceSeconds));
  }
}

void Pacer::pace_wait(PacingArea area, std::string_view endpoint_key, bool quick) {
  const double drawn =
      quick ? state_.lock()->random.uniform(kQuickDelayMin, kQuickDelayMax) : draw(endpoint_key);
  // Requests of other threads during the wait must not push this one back for ever.
  const double previous = state_.lock()->last_request;
  wait(area, [&](const State& state) {
    const double delay = quick ? drawn : state.request_delay(area, drawn);
    return std::max(previous + delay - clock_.monotonic(), state.paused_until - clock_.now());
  });
}

void Pacer::pacer_mark_request() { state_.lock()->last_request = clock_.monotonic(); }

void Pacer::thinking_wait(PacingArea area) {
  const double drawn = draw(kThinkingPauseKey);
  const double start = clock_.monotonic();
  wait(area, [&](const State& state) {
    return start + state.request_delay(area, drawn) - clock_.monotonic();
  });
}

void Pacer::turn_wait() {
  const double share = state_.with([](State& state) {
    const double spread = state.random.choice(state.machine.turn_spread);
    return std::min(state.random.random() * spread, 1.0);
  });
  const double start = clock_.monotonic();
  wait(
      PacingArea::Career,
      [&](const State& state) { return start + state.turn_delay_at(share) - clock_.monotonic(); },
      /*ends_on_pause=*/true);
}

bool Pacer::delays_off(PacingArea area) const { return state_.lock()->config_for(area).scale <= 0; }

double Pacer::jitter_draw() {
  return state_.lock()->random.uniform(-kLargestJitter, kLargestJitter);
}

PacingConfig Pacer::pacing_config() const { return state_.lock()->config; }

void Pacer::pacing_config_apply(const PacingConfig& config) {
  auto state = state_.lock();
  state->config = config;
  state->config.scale = scale_effective(config.scale, lock_);
  state->config.min_floor_sec = min_floor_effective(config.min_floor_sec, lock_);
  state->scope.career_time = config.career_minutes.has_value();
}

void Pacer::scale_set(double scale) { state_.lock()->config.scale = scale_effective(scale, lock_); }

void Pacer::min_floor_set(double seconds) {
  state_.lock()->config.min_floor_sec = min_floor_effective(seconds, lock_);
}

TurnDelay Pacer::turn_delay_get() const { return state_.lock()->turn_delay; }
void Pacer::turn_delay_put(const TurnDelay& delay) { state_.lock()->turn_delay = delay; }

SpeedScope Pacer::speed_scope_get() const { return state_.lock()->scope; }

void Pacer::speed_scope_put(const SpeedScope& scope) {
  auto state = state_.lock();
  state->scope = scope;
  state->scope.career_time = state->config.career_minutes.has_value();
}

double Pacer::throttle_pause_get() const { return state_.lock()->paused_until; }
void Pacer::throttle_pause_set(double until) {
  state_.lock()->paused_until = until > 0 ? until : 0;
}

double Pacer::bank_hold_draw() {
  if (delays_off(PacingArea::Other)) return 0;
  auto state = state_.lock();
  if (state->bank_hold) return *state->bank_hold * 60.0 * state->random.uniform(0.8, 1.2);
  return state->random.uniform(kBankHoldShippedMin, kBankHoldShippedMax);
}

std::optional<double> Pacer::bank_hold_get() const { return state_.lock()->bank_hold; }
void Pacer::bank_hold_set(std::optional<double> minutes) { state_.lock()->bank_hold = minutes; }

void Pacer::timing_profile_reload() {
  auto state = state_.lock();
  state->profile = pacer_dna_load(seed_file_, state->random);
}

}  // namespace velmor::game
