#include "engines/models/model_tune.h"

#include <fmt/core.h>

#include "core/json/strict_json.h"
#include "engines/pack/refpack.h"

namespace velmor::engines {
namespace {

constexpr size_t kPackPreamble = 16;  // the magic and the header length

Failure not_a_tune(std::string_view why) {
  return Failure{fmt::format(
      "this model is not a tune of the built-in model ({}): only tunes of the built-in model can "
      "be kept",
      why)};
}

u64 little_endian_u64(std::string_view bytes) {
  u64 number = 0;
  for (size_t at = 0; at < 8; ++at) number |= u64{static_cast<u8>(bytes[at])} << (8 * at);
  return number;
}

std::optional<u64> unsigned_member(const DynValue& entry, std::string_view key) {
  const DynValue* value = entry.find(key);
  if (!value || !value->is_int()) return std::nullopt;
  return value->as_uint();
}

bool is_pack(std::string_view bytes) { return bytes.starts_with(kRefpackMagic); }

}  // namespace

Outcome<ArrayRanges> pack_array_ranges(std::string_view pack) {
  if (pack.size() < kPackPreamble) return Failure{"cut short"};
  const u64 header_length = little_endian_u64(pack.substr(8));
  if (header_length > pack.size() - kPackPreamble) return Failure{"cut short"};
  const StrictJson header = ::velmor::strict_json_parse(pack.substr(kPackPreamble, header_length));
  if (!header) return Failure{header.error()};
  const DynValue* arrays = header->find("arrays");
  if (!header->is_object() || !arrays || !arrays->is_object()) return Failure{"no arrays"};

  ArrayRanges table{.data_start = kPackPreamble + header_length};
  for (const auto& [name, entry] : arrays->members()) {
    const auto offset = unsigned_member(entry, "offset");
    if (!offset) return Failure{fmt::format("{}: no offset", name)};
    const auto nbytes = unsigned_member(entry, "nbytes");
    if (!nbytes) return Failure{fmt::format("{}: no nbytes", name)};
    u64 start = 0;
    u64 end = 0;
    if (__builtin_add_overflow(table.data_start, *offset, &start) ||
        __builtin_add_overflow(start, *nbytes, &end) || end > pack.size()) {
      return Failure{fmt::format("{} is out of bounds", name)};
    }
    ArrayRange range{.dtype = entry["dtype"].text(), .start = start, .end = end};
    for (const DynValue& size : entry["shape"].items()) {
      if (const auto dimension = size.is_int() ? size.as_uint() : std::nullopt) {
        range.shape.push_back(*dimension);
      }
    }
    table.arrays.insert_or_assign(name, std::move(range));
  }
  return table;
}

Outcome<std::string> tune_check(std::string_view tune, std::string_view builtin) {
  if (!is_pack(tune) || !is_pack(builtin)) {
    if (tune.size() != builtin.size()) {
      return not_a_tune(fmt::format("{} bytes vs {}", tune.size(), builtin.size()));
    }
    std::string folded(tune);
    for (size_t at = 0; at < folded.size(); ++at) folded[at] ^= builtin[at];
    return folded;
  }
  const auto own = pack_array_ranges(tune);
  if (!own) return not_a_tune(own.error());
  const auto base = pack_array_ranges(builtin);
  if (!base) return Failure{fmt::format("the built-in model is damaged ({})", base.error())};

  std::string folded(tune);
  std::vector<bool> covered(tune.size() - own->data_start, false);
  for (const auto& [name, range] : own->arrays) {
    for (u64 at = range.start; at < range.end; ++at) {
      if (covered[at - own->data_start]) return not_a_tune(name + " overlaps another array");
      covered[at - own->data_start] = true;
    }
    if (name.starts_with("meta.")) continue;
    const auto found = base->arrays.find(name);
    if (found == base->arrays.end()) return not_a_tune(name + " is not in it");
    const ArrayRange& other = found->second;
    if (other.dtype != range.dtype || other.shape != range.shape ||
        other.end - other.start != range.end - range.start) {
      return not_a_tune(name + " has another shape");
    }
    for (u64 at = 0; at < range.end - range.start; ++at) {
      folded[range.start + at] ^= builtin[other.start + at];
    }
  }
  for (const bool is_covered : covered) {
    if (!is_covered) return not_a_tune("bytes outside its arrays");
  }
  return folded;
}

}  // namespace velmor::engines
