// A request record: the table of the fields that a route accepts, declared beside its handler.
//
//   const RequestModel kQueueRequest{
//       {"slug", kText},                        // no default: required
//       {"run_now", kBool, false},
//       {"card_ids", list_of(kInt), DynArray{}},
//       {"limit", nullable(kInt)},              // may be null, and is null when left out
//   };
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::web {

struct Field;

// Fields are checked, reported and stored in this order.
using RequestModel = std::vector<Field>;

struct FieldType {
  enum class Kind { Any, Bool, Int, Float, Text, Record };
  // One value of the kind, a list of them, or an object whose members are.
  enum class Shape { Single, List, Map };

  Kind kind = Kind::Any;
  Shape shape = Shape::Single;
  const RequestModel* record = nullptr;
  bool accepts_null = false;
};

inline constexpr FieldType kAny{};
inline constexpr FieldType kBool{FieldType::Kind::Bool};
inline constexpr FieldType kInt{FieldType::Kind::Int};
inline constexpr FieldType kFloat{FieldType::Kind::Float};
inline constexpr FieldType kText{FieldType::Kind::Text};

constexpr FieldType record_of(const RequestModel& record) {
  return {.kind = FieldType::Kind::Record, .record = &record};
}
constexpr FieldType list_of(FieldType single) {
  return {single.kind, FieldType::Shape::List, single.record};
}
constexpr FieldType map_of(FieldType single) {
  return {single.kind, FieldType::Shape::Map, single.record};
}
constexpr FieldType nullable(FieldType type) {
  type.accepts_null = true;
  return type;
}

inline constexpr FieldType kList = list_of(kAny);
inline constexpr FieldType kObject = map_of(kAny);

struct Field {
  Field(std::string_view name, FieldType type);
  Field(std::string_view name, FieldType type, DynValue fallback);

  std::string_view name;
  FieldType type;
  // Nothing for a required field.
  std::optional<DynValue> fallback;
};

// Every field with its default; a required one is null.
DynValue record_defaults(const RequestModel& record);

}  // namespace velmor::web
