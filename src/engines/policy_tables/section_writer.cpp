/*
 * Turns number lists into raw bytes and stores them with a type name and shape in the writer's
 * array map. Each public function picks the encoding, and put() builds the full name and inserts
 * the array. Words of eight bytes are copied as they lie in memory, while flags and small integers
 * are narrowed to one byte each.
 */
#include "engines/policy_tables/section_writer.h"

#include <bit>
#include <cstring>

namespace velmor::engines {
namespace {

template <class Word>
std::string little_endian_bytes(std::span<const Word> values) {
  // The copy below gives little-endian bytes only on such a machine; elsewhere the build stops
  // here.
  static_assert(std::endian::native == std::endian::little);
  std::string bytes(values.size() * sizeof(Word), '\0');
  // An empty span may hold a null pointer, which memcpy does not accept even for zero bytes.
  if (!values.empty()) std::memcpy(bytes.data(), values.data(), bytes.size());
  return bytes;
}

void put(SectionWriter& writer, std::string_view name, std::string dtype, std::vector<u64> shape,
         std::string bytes) {
  std::string full_name = writer.prefix + '.';
  full_name += name;
  pack_array_insert(writer.arrays, full_name,
                    PackArray{std::move(dtype), std::move(shape), std::move(bytes)});
}

}  // namespace

void section_put_i64(SectionWriter& writer, std::string_view name, std::vector<u64> shape,
                     std::span<const i64> values) {
  put(writer, name, "i64", std::move(shape), little_endian_bytes(values));
}

void section_put_f64(SectionWriter& writer, std::string_view name, std::vector<u64> shape,
                     std::span<const double> values) {
  put(writer, name, "f64", std::move(shape), little_endian_bytes(values));
}

void section_put_bool(SectionWriter& writer, std::string_view name, std::vector<u64> shape,
                      std::span<const i64> values) {
  std::string bytes;
  bytes.reserve(values.size());
  for (const i64 value : values) bytes.push_back(value != 0 ? '\1' : '\0');
  put(writer, name, "bool", std::move(shape), std::move(bytes));
}

void section_put_i8(SectionWriter& writer, std::string_view name, std::vector<u64> shape,
                    std::span<const i64> values) {
  std::string bytes;
  bytes.reserve(values.size());
  // Keeps the low byte only: -1 becomes 0xFF, and 300 becomes 44.
  for (const i64 value : values) bytes.push_back(static_cast<char>(value & 0xFF));
  put(writer, name, "i8", std::move(shape), std::move(bytes));
}

}  // namespace velmor::engines
