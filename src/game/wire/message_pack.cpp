#include "game/wire/message_pack.h"

#include <msgpack/object.hpp>
#include <msgpack/pack.hpp>
#include <msgpack/unpack.hpp>

#include "core/text/encoding.h"
#include "core/text/unicode.h"
#include "core/value/value.h"

namespace velmor::game {
namespace {

constexpr size_t kMaxDepth = 128;

struct Output {
  void write(const char* data, size_t size) { bytes.append(data, size); }
  std::string bytes;
};

using Packer = msgpack::packer<Output>;

void pack_text(Packer& packer, std::string_view text) {
  const auto size = static_cast<u32>(text.size());
  packer.pack_str(size).pack_str_body(text.data(), size);
}

void pack(Packer& packer, const DynValue& value) {
  switch (value.kind()) {
    case DynValue::Kind::Null: packer.pack_nil(); break;
    case DynValue::Kind::Bool: value.truthy() ? packer.pack_true() : packer.pack_false(); break;
    case DynValue::Kind::Int:
      value.as_uint() ? packer.pack_uint64(*value.as_uint()) : packer.pack_int64(*value.as_int());
      break;
    case DynValue::Kind::Float: packer.pack_double(*value.as_number()); break;
    case DynValue::Kind::String: pack_text(packer, value.text()); break;
    case DynValue::Kind::Array:
      packer.pack_array(static_cast<u32>(value.size()));
      for (const auto& item : value.items()) pack(packer, item);
      break;
    case DynValue::Kind::Object:
      packer.pack_map(static_cast<u32>(value.size()));
      for (const auto& [key, member] : value.members()) {
        pack_text(packer, key);
        pack(packer, member);
      }
      break;
  }
}

DynValue convert(const msgpack::object& object);

DynValue convert_array(const msgpack::object_array& array) {
  DynArray items;
  items.reserve(array.size);
  for (u32 i = 0; i < array.size; ++i) items.push_back(convert(array.ptr[i]));
  return items;
}

bool is_container(const msgpack::object& object) {
  return object.type == msgpack::type::ARRAY || object.type == msgpack::type::MAP;
}

// A key becomes its text. One that is a container is refused: written as text within text, its
// quotes and backslashes double at each level, so that a short message could fill any memory.
DynValue convert_map(const msgpack::object_map& map) {
  DynObject members;
  members.reserve(map.size);
  for (u32 i = 0; i < map.size; ++i) {
    const msgpack::object& key = map.ptr[i].key;
    if (is_container(key)) throw value_error("bad MessagePack: a map key is an array or a map");
    // Nearly every key is valid text, and is then its own text form.
    if (key.type == msgpack::type::STR) {
      const std::string_view text(key.via.str.ptr, key.via.str.size);
      if (is_valid_utf8(text)) {
        members.set(text, convert(map.ptr[i].val));
        continue;
      }
    }
    members.set(py_str(convert(key)), convert(map.ptr[i].val));
  }
  return members;
}

DynValue convert(const msgpack::object& object) {
  switch (object.type) {
    case msgpack::type::BOOLEAN: return object.via.boolean;
    case msgpack::type::POSITIVE_INTEGER: return object.via.u64;
    case msgpack::type::NEGATIVE_INTEGER: return object.via.i64;
    case msgpack::type::FLOAT32:
    case msgpack::type::FLOAT64: return object.via.f64;
    case msgpack::type::STR: return utf8_lossy({object.via.str.ptr, object.via.str.size});
    case msgpack::type::BIN: return base64_encode({object.via.bin.ptr, object.via.bin.size});
    case msgpack::type::ARRAY: return convert_array(object.via.array);
    case msgpack::type::MAP: return convert_map(object.via.map);
    default: return nullptr;
  }
}

}  // namespace

std::string message_pack_encode(const DynValue& value) {
  Output output;
  Packer packer(output);
  pack(packer, value);
  return std::move(output.bytes);
}

DynValue message_pack_decode(std::string_view bytes) {
  // No container can hold more entries than the message has bytes, whatever its header claims.
  const size_t most = bytes.size();
  const msgpack::unpack_limit limit(most, most, most, most, most, kMaxDepth);
  try {
    size_t used = 0;
    const auto parsed = msgpack::unpack(bytes.data(), bytes.size(), used, nullptr, nullptr, limit);
    if (used != bytes.size()) throw value_error("bad MessagePack: bytes after the value");
    return convert(parsed.get());
  } catch (const msgpack::unpack_error& error) {
    throw value_error(fmt::format("bad MessagePack: {}", error.what()));
  } catch (const std::bad_alloc&) {
    throw value_error("bad MessagePack: its containers claim more than memory holds");
  }
}

}  // namespace velmor::game
