// The reads with which the decoders take one named array out of an array map: as integers, flags,
// reals or one size of its shape. A missing array and one that cannot be read the asked way fail
// alike, with the full name ("t.rt.grade"); a size that is not there with the full name and
// " shape".
#pragma once

#include <string>
#include <string_view>

#include "engines/pack/refpack.h"
#include "engines/policy_tables/career_tables.h"

namespace velmor::engines {

class SectionReader {
 public:
  // The prefix ends in a dot: "t.tr.", "t.pal.ev.".
  SectionReader(const PackArrays& arrays, std::string prefix)
      : arrays_(arrays), prefix_(std::move(prefix)) {}

  Ints ints(std::string_view name) const;
  Flags flags(std::string_view name) const;
  Reals floats(std::string_view name) const;
  // Entry `axis` of the shape; the bytes are not looked at.
  u64 dim(std::string_view name, size_t axis) const;
  // The first element when it is above 0, else 0.
  u64 count(std::string_view name) const;

  std::string full_name(std::string_view name) const;

 private:
  const PackArray& find(const std::string& full) const;

  const PackArrays& arrays_;
  std::string prefix_;
};

Flags ints_to_flags(const Ints& values);
u64 first_count(const Ints& values);

}  // namespace velmor::engines
