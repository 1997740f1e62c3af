// What the runner says about a game result code: whether it means maintenance, and the game's own
// words for it, from the data folder's table of result codes.
#pragma once

#include <string>

#include "data/tables/result_codes.h"

namespace velmor::activities {

class ItResultCodes {
 public:
  explicit ItResultCodes(data::ResultCodeTable table) : table_(std::move(table)) {}

  bool is_maintenance(i64 code) const;
  // "The game calls this "<title>": <body>", either text alone, or empty.
  std::string explain(i64 code) const;

 private:
  data::ResultCodeTable table_;
};

}  // namespace velmor::activities
