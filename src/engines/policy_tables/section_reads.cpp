/*
 * Resolves short array names against a fixed prefix and returns typed values, so that decoders can
 * list their fields without checks of their own. ints and floats look the array up through find
 * and then convert it; flags and count build on ints. dim goes to the map directly and reads only
 * the shape. The reader keeps a reference to the array map, so the map must outlive it.
 */
#include "engines/policy_tables/section_reads.h"

#include "engines/policy_tables/table_failure.h"

namespace velmor::engines {

std::string SectionReader::full_name(std::string_view name) const {
  std::string full = prefix_;
  full += name;
  return full;
}

const PackArray& SectionReader::find(const std::string& full) const {
  const auto found = arrays_.find(full);
  if (found == arrays_.end()) fail_table(full);
  return found->second;
}

Ints SectionReader::ints(std::string_view name) const {
  const std::string full = full_name(name);
  auto values = refpack_array_ints(find(full));
  if (!values) fail_table(full);
  return std::move(*values);
}

Flags SectionReader::flags(std::string_view name) const { return ints_to_flags(ints(name)); }

Reals SectionReader::floats(std::string_view name) const {
  const std::string full = full_name(name);
  auto values = refpack_f64_array(find(full));
  if (!values) fail_table(full);
  return std::move(*values);
}

u64 SectionReader::dim(std::string_view name, size_t axis) const {
  const std::string full = full_name(name);
  const auto found = arrays_.find(full);
  if (found == arrays_.end() || found->second.shape.size() <= axis) fail_table(full + " shape");
  return found->second.shape[axis];
}

u64 SectionReader::count(std::string_view name) const { return first_count(ints(name)); }

Flags ints_to_flags(const Ints& values) {
  Flags flags;
  flags.reserve(values.size());
  for (const i64 value : values) flags.push_back(value != 0 ? 1 : 0);
  return flags;
}

u64 first_count(const Ints& values) {
  // A negative number gives 0, because the cast would otherwise turn it into a huge count.
  return !values.empty() && values.front() > 0 ? static_cast<u64>(values.front()) : 0;
}

}  // namespace velmor::engines
