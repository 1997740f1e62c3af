// The wait before the next Steam login after Steam throttled one. It grows with every strike and
// outlasts a restart.
#pragma once

#include "core/random/py_random.h"
#include "core/sync/guarded.h"
#include "core/time/clock.h"
#include "platform/files.h"

namespace velmor::game {

struct CooldownState {
  i64 strikes = 0;
  double seconds_left = 0;
};

class LoginCooldown {
 public:
  LoginCooldown(Path file, Clock& clock, const PyRandom& random)
      : file_(std::move(file)), clock_(clock), random_(random) {}

  // A damaged record is replaced by a wait of five minutes.
  CooldownState login_cooldown_check() const;
  // Answers the new wait in seconds.
  double login_strike_add();
  void login_cooldown_clear() const;

 private:
  void write(double seconds, i64 strikes, std::string_view purpose) const;

  Path file_;
  Clock& clock_;
  Guarded<PyRandom> random_;  // Held for a whole strike.
};

}  // namespace velmor::game
