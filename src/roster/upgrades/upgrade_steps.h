// The steps of the two kinds of trainee upgrade, and their form in an account's state file.
#pragma once

#include <variant>

#include "roster/upgrades/holdings.h"

namespace velmor::roster {

inline constexpr i64 kMostStars = 5;

// One raise of a trainee's Potential Level, by one level or several.
struct PotentialStep {
  i64 card_id = 0;
  i64 from = 0;
  i64 to = 0;
  ItemCounts items;  // Without the money.
  i64 money = 0;

  bool operator==(const PotentialStep&) const = default;
};

// One more star.
struct StarUpStep {
  i64 card_id = 0;
  i64 from = 0;
  i64 to = 0;
  i64 pieces = 0;

  bool operator==(const StarUpStep&) const = default;
};

DynArray potential_steps_json(const std::vector<PotentialStep>& steps);
DynArray star_up_steps_json(const std::vector<StarUpStep>& steps);
// Both drop the steps that cannot be used.
std::vector<PotentialStep> potential_steps_read(const DynValue& steps);
std::vector<StarUpStep> star_up_steps_read(const DynValue& steps);

// The pieces that the trainee's next star takes, or why she cannot have it. `pieces` is nothing
// when the account's pieces were never read.
std::variant<i64, std::string> star_up_need(i64 stars, std::optional<i64> pieces);

}  // namespace velmor::roster
