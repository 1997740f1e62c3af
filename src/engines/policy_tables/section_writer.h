// How a section builder stores its named arrays: under "<prefix>.<name>" in the builder's array
// map, replacing an array of the same name. The shape is the caller's promise; nothing compares it
// with the number of values (the pack readers refuse a mismatch when the array is read back).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engines/pack/refpack.h"
#include "platform/types.h"

namespace velmor::engines {

struct SectionWriter {
  PackArrays& arrays;
  std::string prefix;  // "t.tr"
};

void section_put_i64(SectionWriter& writer, std::string_view name, std::vector<u64> shape,
                     std::span<const i64> values);
void section_put_f64(SectionWriter& writer, std::string_view name, std::vector<u64> shape,
                     std::span<const double> values);
// One byte a cell, 1 where the value is not 0.
void section_put_bool(SectionWriter& writer, std::string_view name, std::vector<u64> shape,
                      std::span<const i64> values);
void section_put_i8(SectionWriter& writer, std::string_view name, std::vector<u64> shape,
                    std::span<const i64> values);

}  // namespace velmor::engines
