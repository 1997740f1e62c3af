#include "game/steam/login_cooldown.h"

#include <algorithm>
#include <cmath>

#include "core/files/files.h"
#include "core/log/log.h"
#include "core/value/value.h"

namespace velmor::game {
namespace {

constexpr Logger kLog("cooldown");

constexpr double kRepairSeconds = 300;
constexpr double kFirstBackoffSeconds = 60;
constexpr double kLongestBackoffSeconds = 1800;
constexpr i64 kMostStrikes = 6;

CooldownState login_cooldown_read(const Path& file, double now) {
  const auto record = read_json_file(file);
  if (!record) return {};
  const double until = py_float(py_dict_get(*record, "until", 0));
  return {.strikes = py_int(py_dict_get(*record, "strikes", 0)),
          .seconds_left = until > now ? until - now : 0};
}

}  // namespace

void LoginCooldown::write(double seconds, i64 strikes, std::string_view purpose) const {
  try {
    write_json_file(file_, DynObject{{"until", clock_.now() + seconds}, {"strikes", strikes}});
  } catch (const Error& error) {
    kLog.debug("could not {} the Steam login cooldown: {}", purpose, error.what());
  }
}

CooldownState LoginCooldown::login_cooldown_check() const {
  if (const auto state = attempt([&] { return login_cooldown_read(file_, clock_.now()); })) {
    return *state;
  }
  write(kRepairSeconds, 0, "repair");
  return {.seconds_left = kRepairSeconds};
}

double LoginCooldown::login_strike_add() {
  const auto random = random_.lock();
  const i64 earlier = std::clamp<i64>(login_cooldown_check().strikes, 0, kMostStrikes - 1);
  const double base = std::min(kFirstBackoffSeconds * std::exp2(earlier), kLongestBackoffSeconds);
  const double backoff = base * random->uniform(0.75, 1.25);
  write(backoff, earlier + 1, "persist");
  return backoff;
}

void LoginCooldown::login_cooldown_clear() const {
  attempt([&] { platform::remove_file(file_); });
}

}  // namespace velmor::game
