// Everything that reads bytes from outside, in the form that a fuzzer drives. A target may refuse
// its input with an Error; anything else that goes wrong is a finding.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {

struct FuzzTarget {
  std::string_view name;
  void (*read)(std::string_view bytes);
  // Well-formed inputs to start from.
  std::vector<std::string> (*seeds)();

  void run(std::string_view bytes) const;
};

std::span<const FuzzTarget> fuzz_targets();

}  // namespace velmor
