// The time of a dailies run and the person-like pause its chores make between game actions.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "core/random/py_random.h"
#include "core/sync/guarded.h"
#include "core/time/clock.h"

namespace velmor::activities {

class DailiesClock {
 public:
  virtual ~DailiesClock() = default;

  // Unix seconds.
  virtual double now() = 0;
  // The game day of now, "%Y-%m-%d"; empty out of range.
  virtual std::string today() = 0;
  // Waits like a person between two game actions; answers whether a stop ended the wait.
  virtual bool human_wait() = 0;
  // A short wait that no stop cuts, as between two reads of a busy file.
  virtual void sleep(double seconds) = 0;
};

// What the request pacer says of a dailies pause.
struct DailiesPause {
  double scale = 0;  // Seconds.
  double floor = 0;  // Seconds.
  bool off = false;
};

// When the run's last paced request started sending, Unix seconds; 0 before the first.
using LastRequestCell = std::shared_ptr<Guarded<double>>;

struct PacedClockParts {
  Clock& clock;
  PyRandom random;
  std::shared_ptr<std::atomic<bool>> stop;
  LastRequestCell last_request;
  std::function<DailiesPause()> pause;
};

// The run's clock over the program's Clock. The pause counts from the start of the last paced
// request, so a chore that has just waited for a slow reply does not wait again.
class PacedClock final : public DailiesClock {
 public:
  explicit PacedClock(PacedClockParts parts) : parts_(std::move(parts)) {}

  double now() override;
  std::string today() override;
  bool human_wait() override;
  void sleep(double seconds) override { parts_.clock.sleep(seconds); }

 private:
  double pause_multiplier();

  PacedClockParts parts_;
};

}  // namespace velmor::activities
