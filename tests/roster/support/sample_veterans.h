// Small veterans for the tests of the keep rules and of the views built on them.
#pragma once

#include "core/log/line_sink.h"
#include "core/value/dyn_value.h"

namespace velmor::roster {

// An entry of the "parents" list. All have one card unless `extra` names another.
inline DynValue sample_veteran(i64 id, i64 rank_score, const DynObject& extra = {}) {
  DynObject veteran{{"instance_id", id}, {"card_id", "100101"}, {"rank_score", rank_score}};
  veteran.update(extra);
  return veteran;
}

inline DynValue spark(std::string_view name, std::string_view category, i64 stars) {
  return DynObject{{"name", name}, {"category", category}, {"stars", stars}};
}

// A "tree" with these sparks on the veteran itself.
inline DynValue own_sparks(DynArray sparks) {
  return DynObject{{"self", DynObject{{"factors", std::move(sparks)}}}};
}

struct LoggedLines {
  std::vector<std::string> lines;
  const LineSink sink = [this](std::string_view line) { lines.emplace_back(line); };
};

}  // namespace velmor::roster
