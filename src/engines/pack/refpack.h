// Model packs: one buffer of named numeric arrays behind a JSON index. The learned engines keep
// their weights and tables in them; nothing here knows what an array means.
//
//   "REFPACK1" | header length (u64 LE) | header JSON {"arrays": {name: {offset, nbytes, dtype,
//   shape}}} | data area (offsets count from its start)
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engines/common/outcome.h"
#include "platform/files.h"
#include "platform/types.h"

namespace velmor::engines {

inline constexpr std::string_view kRefpackMagic = "REFPACK1";

struct PackArray {
  std::string dtype;
  std::vector<u64> shape;  // empty for a scalar
  std::string bytes;       // its own copy, little-endian, row-major

  bool operator==(const PackArray&) const = default;
};

// Ordered by name, byte by byte.
using PackArrays = std::map<std::string, PackArray, std::less<>>;

// Why bytes are not a readable pack.
struct RefpackError {
  enum class Kind : u8 { NotAPack, BadHeader, OutOfBounds };

  Kind kind = Kind::NotAPack;
  std::string detail;  // the header's fault, or the name of the array that reaches too far
};

// NotAPack, or the variant's name with its detail quoted in parentheses: BadHeader("no arrays").
std::string refpack_error_text(const RefpackError& error);

// Either every array of the index or the first fault.
struct ParsedPack {
  std::optional<PackArrays> arrays;
  RefpackError error;  // when there are no arrays
};
ParsedPack refpack_parse(std::string_view bytes);

// A file's content when the hook serves that path, else nothing (and the disk is read).
using PackReadHook = std::function<std::optional<std::string>(const Path& path)>;

// "<path>: <reason>" on failure. The hook is asked first when there is one.
Outcome<PackArrays> refpack_file_read(const Path& path, const PackReadHook& hook = {});

// The compact header holds only "arrays", its entries in name order with dtype, shape, offset and
// nbytes; the data follows back to back.
std::string refpack_write_canonical(const PackArrays& arrays);

// The element size of a dtype: 1, 2, 4 or 8; nothing for an unknown dtype.
std::optional<size_t> dtype_size(std::string_view dtype);

// The bytes cut into elements; nothing for an unknown dtype or a byte count that does not fit the
// shape (the empty shape is one element).
struct ArrayElements {
  size_t element_size = 0;
  std::vector<std::string_view> elements;  // views into the array's bytes
};
std::optional<ArrayElements> pack_array_view(const PackArray& array);

// Integer dtypes widened ("bool" as its raw byte); nothing for floats or an unreadable array.
std::optional<std::vector<i64>> refpack_array_ints(const PackArray& array);
// Any readable dtype as doubles ("f32" widened exactly).
std::optional<std::vector<double>> refpack_f64_array(const PackArray& array);
// Any readable dtype as singles (wider values rounded to nearest).
std::optional<std::vector<float>> refpack_f32_array(const PackArray& array);

std::optional<std::vector<i64>> pack_array_ints_by_name(const PackArrays& arrays,
                                                        std::string_view name);
std::optional<std::vector<double>> pack_array_f64_by_name(const PackArrays& arrays,
                                                          std::string_view name);
std::optional<std::vector<u64>> pack_array_shape_by_name(const PackArrays& arrays,
                                                         std::string_view name);

// Replaces an array of the same name.
void pack_array_insert(PackArrays& arrays, std::string_view name, PackArray array);
// The source's arrays win on a shared name.
void pack_arrays_merge(PackArrays& destination, PackArrays&& source);

PackArray pack_array_from_f32(std::vector<u64> shape, const std::vector<float>& values);
PackArray pack_array_from_bools(std::vector<u64> shape, std::string flags);

// The arrays whose names begin with "t.pi.", the policy network.
bool is_policy_array_name(std::string_view name);

}  // namespace velmor::engines
