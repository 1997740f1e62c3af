// What a skill purchase needs from whoever plays: the game's calls, and pauses.
#pragma once

#include <optional>
#include <string>

#include "core/error.h"
#include "core/value/dyn_value.h"

namespace velmor::roster {

// A failed call of the game, with the result code when there is one.
class PurchaseError : public Error {
 public:
  PurchaseError(std::optional<i64> code, std::string message);

  // Without a code of its own, the message is asked.
  bool has_code(i64 code) const;

 private:
  std::optional<i64> code_;
};

// The calls answer the career state, or throw PurchaseError.
class SkillPurchaseApi {
 public:
  virtual ~SkillPurchaseApi() = default;

  // Never fails.
  virtual void pacing_wait() = 0;
  // `items` are objects with "skill_id", "level" and perhaps "name".
  virtual DynValue buy_items(const DynArray& items, i64 turn) = 0;
  // The same, for the requests that follow a refusal.
  virtual DynValue buy_items_retry(const DynArray& items, i64 turn) {
    return buy_items(items, turn);
  }
  virtual DynValue reload_state() = 0;
};

class PurchaseClock {
 public:
  virtual ~PurchaseClock() = default;

  virtual void sleep_seconds(double seconds) = 0;
  // A random number between the two.
  virtual double uniform(double low, double high) = 0;
};

struct PurchaseResult {
  DynValue state;  // The career state to go on with.
  i64 bought = 0;
};

}  // namespace velmor::roster
