// A tuned model is a variant of its scenario's built-in model, and a sealed model file holds it
// folded against that model: every array combined by exclusive or with the built-in array of the
// same name. Folding twice gives the tune back.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engines/common/outcome.h"
#include "platform/types.h"

namespace velmor::engines {

// The tune folded against the built-in model, or why it is not a tune of it.
Outcome<std::string> tune_check(std::string_view tune, std::string_view builtin);

struct ArrayRange {
  std::string dtype;
  std::vector<u64> shape;
  u64 start = 0;  // in the pack
  u64 end = 0;    // excluded
};

struct ArrayRanges {
  std::map<std::string, ArrayRange, std::less<>> arrays;  // by name, byte by byte
  u64 data_start = 0;
};

// The array table of a pack; the magic is not looked at.
Outcome<ArrayRanges> pack_array_ranges(std::string_view pack);

}  // namespace velmor::engines
