#include "engines/pack/refpack.h"

#include <fmt/core.h>

#include <bit>
#include <cstdint>
#include <type_traits>

#include "core/files/files.h"
#include "core/json/json.h"
#include "core/json/strict_json.h"
#include "core/text/text.h"
#include "platform/error.h"

namespace velmor::engines {
namespace {

constexpr size_t kFixedHeader = 16;

// The first sizeof(T) bytes, least significant first.
template <class T>
T little_endian(std::string_view bytes) {
  u64 word = 0;
  for (size_t i = 0; i < sizeof(T); ++i) word |= u64{static_cast<u8>(bytes[i])} << (8 * i);
  return std::bit_cast<T>(static_cast<std::make_unsigned_t<T>>(word));
}

void append_little_endian(std::string& out, u64 word, size_t size) {
  for (size_t i = 0; i < size; ++i) out += static_cast<char>((word >> (8 * i)) & 0xFF);
}

// A JSON integer from 0 to 2^64-1; 12.0, -1 and 1e3 are not.
std::optional<u64> index_integer(const DynValue& value) {
  return value.is_int() ? value.as_uint() : std::nullopt;
}

std::vector<u64> index_shape(const DynValue& shape) {
  std::vector<u64> sizes;
  for (const DynValue& size : shape.is_array() ? shape.items() : DynArray()) {
    if (const auto value = index_integer(size)) sizes.push_back(*value);
  }
  return sizes;
}

std::optional<u64> element_count(const std::vector<u64>& shape) {
  u64 count = 1;
  for (const u64 size : shape) {
    if (size != 0 && count > UINT64_MAX / size) return std::nullopt;
    count *= size;
  }
  return count;
}

bool is_float_dtype(std::string_view dtype) { return dtype == "f32" || dtype == "f64"; }

i64 element_int(std::string_view dtype, std::string_view piece) {
  if (dtype == "bool" || dtype == "u8") return static_cast<u8>(piece[0]);
  if (dtype == "i8") return static_cast<int8_t>(piece[0]);
  if (dtype == "i16") return little_endian<int16_t>(piece);
  if (dtype == "i32") return little_endian<int32_t>(piece);
  return little_endian<i64>(piece);
}

}  // namespace

std::string refpack_error_text(const RefpackError& error) {
  switch (error.kind) {
    case RefpackError::Kind::NotAPack: return "NotAPack";
    case RefpackError::Kind::BadHeader: return "BadHeader(" + debug_quoted(error.detail) + ")";
    case RefpackError::Kind::OutOfBounds: return "OutOfBounds(" + debug_quoted(error.detail) + ")";
  }
  return {};
}

ParsedPack refpack_parse(std::string_view bytes) {
  const auto fault = [](RefpackError::Kind kind, std::string detail = {}) {
    return ParsedPack{std::nullopt, {kind, std::move(detail)}};
  };
  if (bytes.size() < kFixedHeader || bytes.substr(0, kRefpackMagic.size()) != kRefpackMagic) {
    return fault(RefpackError::Kind::NotAPack);
  }
  const u64 header_length = little_endian<u64>(bytes.substr(8, 8));
  if (header_length > bytes.size() - kFixedHeader) return fault(RefpackError::Kind::NotAPack);

  const auto header = strict_json_parse(bytes.substr(kFixedHeader, header_length));
  if (!header) return fault(RefpackError::Kind::BadHeader, header.error());
  const DynValue* index = header->is_object() ? header->find("arrays") : nullptr;
  if (index == nullptr || !index->is_object()) {
    return fault(RefpackError::Kind::BadHeader, "no arrays");
  }

  const std::string_view data = bytes.substr(kFixedHeader + header_length);
  PackArrays arrays;
  for (const DynEntry& entry : index->members()) {
    const auto offset = index_integer(entry.value["offset"]);
    const auto length = index_integer(entry.value["nbytes"]);
    if (!offset || !length || *offset > data.size() || *length > data.size() - *offset) {
      return fault(RefpackError::Kind::OutOfBounds, entry.key);
    }
    const std::string* dtype = entry.value["dtype"].as_string();
    arrays.insert_or_assign(entry.key,
                            PackArray{.dtype = dtype ? *dtype : "",
                                      .shape = index_shape(entry.value["shape"]),
                                      .bytes = std::string(data.substr(*offset, *length))});
  }
  return {std::move(arrays), {}};
}

Outcome<PackArrays> refpack_file_read(const Path& path, const PackReadHook& hook) {
  std::optional<std::string> content = hook ? hook(path) : std::nullopt;
  if (!content) {
    try {
      content = read_file_bytes(path);
    } catch (const Error& error) {
      return Failure{fmt::format("{}: {}", path.string(), error.message())};
    }
  }
  ParsedPack parsed = refpack_parse(*content);
  if (!parsed.arrays) {
    return Failure{fmt::format("{}: {}", path.string(), refpack_error_text(parsed.error))};
  }
  return std::move(*parsed.arrays);
}

std::string refpack_write_canonical(const PackArrays& arrays) {
  DynObject index;
  u64 offset = 0;
  for (const auto& [name, array] : arrays) {
    DynArray shape;
    for (const u64 size : array.shape) shape.emplace_back(size);
    index.set(name, DynObject{{"dtype", array.dtype},
                              {"shape", std::move(shape)},
                              {"offset", offset},
                              {"nbytes", array.bytes.size()}});
    offset += array.bytes.size();
  }
  const std::string header = json_dumps(DynObject{{"arrays", std::move(index)}});
  std::string pack(kRefpackMagic);
  append_little_endian(pack, header.size(), sizeof(u64));
  pack += header;
  for (const auto& entry : arrays) pack += entry.second.bytes;
  return pack;
}

std::optional<size_t> dtype_size(std::string_view dtype) {
  if (dtype == "bool" || dtype == "i8" || dtype == "u8") return 1;
  if (dtype == "i16") return 2;
  if (dtype == "i32" || dtype == "f32") return 4;
  if (dtype == "i64" || dtype == "f64") return 8;
  return std::nullopt;
}

std::optional<ArrayElements> pack_array_view(const PackArray& array) {
  const auto size = dtype_size(array.dtype);
  const auto count = element_count(array.shape);
  if (!size || !count || *count > array.bytes.size() / *size ||
      *count * *size != array.bytes.size()) {
    return std::nullopt;
  }
  ArrayElements view{.element_size = *size};
  view.elements.reserve(*count);
  const std::string_view bytes = array.bytes;
  for (size_t at = 0; at < bytes.size(); at += *size)
    view.elements.push_back(bytes.substr(at, *size));
  return view;
}

std::optional<std::vector<i64>> refpack_array_ints(const PackArray& array) {
  const auto view = pack_array_view(array);
  // An empty float array holds no element that could fail to be an integer.
  if (!view || (is_float_dtype(array.dtype) && !view->elements.empty())) return std::nullopt;
  std::vector<i64> values;
  values.reserve(view->elements.size());
  for (const std::string_view piece : view->elements)
    values.push_back(element_int(array.dtype, piece));
  return values;
}

std::optional<std::vector<double>> refpack_f64_array(const PackArray& array) {
  if (is_float_dtype(array.dtype)) {
    const auto view = pack_array_view(array);
    if (!view) return std::nullopt;
    std::vector<double> values;
    values.reserve(view->elements.size());
    for (const std::string_view piece : view->elements) {
      values.push_back(array.dtype == "f64"
                           ? std::bit_cast<double>(little_endian<u64>(piece))
                           : static_cast<double>(std::bit_cast<float>(little_endian<u32>(piece))));
    }
    return values;
  }
  const auto ints = refpack_array_ints(array);
  if (!ints) return std::nullopt;
  return std::vector<double>(ints->begin(), ints->end());
}

std::optional<std::vector<float>> refpack_f32_array(const PackArray& array) {
  if (array.dtype == "f32") {
    const auto view = pack_array_view(array);
    if (!view) return std::nullopt;
    std::vector<float> values;
    values.reserve(view->elements.size());
    for (const std::string_view piece : view->elements) {
      values.push_back(std::bit_cast<float>(little_endian<u32>(piece)));
    }
    return values;
  }
  const auto wide = refpack_f64_array(array);
  if (!wide) return std::nullopt;
  std::vector<float> values;
  values.reserve(wide->size());
  for (const double value : *wide) values.push_back(static_cast<float>(value));
  return values;
}

std::optional<std::vector<i64>> pack_array_ints_by_name(const PackArrays& arrays,
                                                        std::string_view name) {
  const auto found = arrays.find(name);
  return found == arrays.end() ? std::nullopt : refpack_array_ints(found->second);
}

std::optional<std::vector<double>> pack_array_f64_by_name(const PackArrays& arrays,
                                                          std::string_view name) {
  const auto found = arrays.find(name);
  return found == arrays.end() ? std::nullopt : refpack_f64_array(found->second);
}

std::optional<std::vector<u64>> pack_array_shape_by_name(const PackArrays& arrays,
                                                         std::string_view name) {
  const auto found = arrays.find(name);
  return found == arrays.end() ? std::nullopt : std::optional(found->second.shape);
}

void pack_array_insert(PackArrays& arrays, std::string_view name, PackArray array) {
  arrays.insert_or_assign(std::string(name), std::move(array));
}

void pack_arrays_merge(PackArrays& destination, PackArrays&& source) {
  for (auto& [name, array] : source) destination.insert_or_assign(name, std::move(array));
  source.clear();
}

PackArray pack_array_from_f32(std::vector<u64> shape, const std::vector<float>& values) {
  std::string bytes;
  bytes.reserve(values.size() * sizeof(float));
  for (const float value : values) append_little_endian(bytes, std::bit_cast<u32>(value), 4);
  return {"f32", std::move(shape), std::move(bytes)};
}

PackArray pack_array_from_bools(std::vector<u64> shape, std::string flags) {
  return {"bool", std::move(shape), std::move(flags)};
}

bool is_policy_array_name(std::string_view name) { return name.starts_with("t.pi."); }

}  // namespace velmor::engines
