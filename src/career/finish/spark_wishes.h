// The sparks that a career offers at its end, and how well a set of them meets the user's wishes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::career {

enum class SparkKind { Stat, Aptitude, Unique, Skill, Race, Scenario, Other };

struct Spark {
  std::string name;  // empty when unknown
  i64 factor_id = 0;
  i64 stars = 0;
  SparkKind kind = SparkKind::Other;
};

using SparkSet = std::vector<Spark>;

struct SparkWish {
  std::string name;
  SparkKind kind = SparkKind::Other;
  i64 min_stars = 1;
  i64 weight = 1;
  bool must = false;
};

struct SparkScore {
  i64 points = 0;
  i64 missed_musts = 0;

  bool beats(const SparkScore& other) const;
};

// A bool, a number rounded to the nearest, or a text of digits.
std::optional<i64> value_as_int(const DynValue& value);

// The set with that lottery_id in a reply's factor_select_info_array; empty when there is none.
SparkSet spark_set_read(const DynValue& sets, i64 lottery_id, const DynValue& factor_map);

// The preset's "spark_wants" and "spark_good_enough".
class SparkWishList {
 public:
  explicit SparkWishList(const DynValue& settings);

  bool empty() const { return wishes_.empty(); }
  SparkScore score(const SparkSet& set) const;
  // Whether a set with that score needs no reroll.
  bool is_good_enough(const SparkScore& score) const;
  // "Speed 3*, Mile 2*": the sparks of the set that meet a wish.
  std::string matches_text(const SparkSet& set) const;

 private:
  i64 threshold() const;

  std::vector<SparkWish> wishes_;
  i64 good_enough_;  // 0: it follows from the wishes
};

// Why the kept set was preferred.
std::string spark_comparison_text(const SparkScore& kept, const SparkScore& other);

}  // namespace velmor::career
