// The pacer spaces game requests and turns like a person. It is shared by all threads, and a change
// of its settings also reaches a wait that is under way.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "core/sync/guarded.h"
#include "core/time/clock.h"
#include "game/pacing/pacing_settings.h"
#include "game/pacing/timing_profile.h"

namespace velmor::game {

// What the user wants of the work that is waiting.
enum class PaceInterrupt { None, Pause, Stop };

struct PacerSetup {
  // Its members "pacing", "turn_delay", "speed_scope" and "it_bank_hold_min" are read.
  DynValue settings;
  Path timing_seed_file;
  u64 machine_node = 0;
  i128 launch_seed = 0;
  PacingLock lock = pacing_lock_builtin();
};

class Pacer {
 public:
  using InterruptSource = std::function<PaceInterrupt(PacingArea)>;

  Pacer(Clock& clock, const PacerSetup& setup);

  // Asked before every wait and five times a second during it, with no lock held.
  void interrupt_source_set(InterruptSource source);

  // The waits throw CallStopped on a stop. A request's delay counts from the previous request.
  void pace_wait(PacingArea area, std::string_view endpoint_key, bool quick = false);
  void pacer_mark_request();
  void thinking_wait(PacingArea area);
  // A pause ends this one early.
  void turn_wait();

  // Whether the area's requests run without delays.
  bool delays_off(PacingArea area) const;
  // A new session's personal offset for waits.
  double jitter_draw();

  const PacingLock& pacing_lock() const { return lock_; }
  PacingConfig pacing_config() const;
  void pacing_config_apply(const PacingConfig& config);
  void scale_set(double scale);
  void min_floor_set(double seconds);
  TurnDelay turn_delay_get() const;
  void turn_delay_put(const TurnDelay& delay);
  SpeedScope speed_scope_get() const;
  void speed_scope_put(const SpeedScope& scope);
  // No paced request goes out before this instant; 0 for none.
  double throttle_pause_get() const;
  void throttle_pause_set(double until);
  // In minutes; nothing stands for the shipped hold.
  std::optional<double> bank_hold_get() const;
  void bank_hold_set(std::optional<double> minutes);
  // Seconds to wait before an idle career is banked: the shipped 120 to 300, or the custom hold
  // varied by up to a fifth either way; none while the delays are off.
  double bank_hold_draw();
  void timing_profile_reload();

 private:
  struct State {
    PyRandom random;
    MachineDna machine{};
    DnaProfile profile;
    PacingConfig config;
    TurnDelay turn_delay;
    SpeedScope scope;
    std::optional<double> bank_hold;
    double paused_until = 0;
    double last_request = 0;  // On the monotonic clock.
    InterruptSource interrupt;

    PacingConfig config_for(PacingArea area) const;
    double request_delay(PacingArea area, double drawn) const;
    double turn_delay_at(double share) const;
  };

  double draw(std::string_view key);
  void wait(PacingArea area, const std::function<double(const State&)>& seconds_left,
            bool ends_on_pause = false);

  Clock& clock_;
  const PacingLock lock_;
  const Path seed_file_;
  Guarded<State> state_;
};

}  // namespace velmor::game
