// DynValue, the JSON-shaped value that holds game replies, settings and stored documents. Its
// objects keep their keys in the order in which they were first set. Most code includes
// "core/value/value.h", which adds the operations on values.
//
//   reply["data"]["chara_info"]["turn"]        // never fails: null when anything is missing
//   for (const auto& row : reply["rows"].items()) ...
//   for (const auto& [key, member] : value.members()) ...
//   DynValue row = DynObject{{"id", 7}, {"tags", DynArray{"a", "b"}}};
//   row.set("name", name);
#pragma once

#include <concepts>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace velmor {

class DynValue;
struct DynEntry;
struct DynMember;
using DynArray = std::vector<DynValue>;

// A map from texts to values in insertion order. Small objects are scanned; large ones are indexed
// by a keyed hash. Setting a new key invalidates references to the other members.
class DynObject {
 public:
  DynObject() noexcept;
  DynObject(std::initializer_list<DynMember> members);
  DynObject(const DynObject& other);
  DynObject(DynObject&& other) noexcept;
  DynObject& operator=(const DynObject& other);
  DynObject& operator=(DynObject&& other) noexcept;
  ~DynObject();

  size_t size() const noexcept;
  bool empty() const noexcept;
  void reserve(size_t count);
  const DynEntry* begin() const noexcept;
  const DynEntry* end() const noexcept;
  // Values may be changed through these; keys must not be.
  DynEntry* begin() noexcept;
  DynEntry* end() noexcept;

  const DynValue* find(std::string_view key) const noexcept;
  DynValue* find(std::string_view key) noexcept;
  bool contains(std::string_view key) const noexcept;
  // The member, or null.
  const DynValue& operator[](std::string_view key) const noexcept;

  // An existing key keeps its position; a new one goes to the end.
  DynValue& set(std::string_view key, DynValue value);
  // Sets the key only when it is missing, and answers its value either way.
  DynValue& set_default(std::string_view key, DynValue value);
  // Sets every member of `other`, in its order.
  void update(const DynObject& other);
  // Takes the member out; the others keep their order.
  std::optional<DynValue> remove(std::string_view key);
  // Takes the member out; the last one moves into the gap.
  std::optional<DynValue> swap_remove(std::string_view key);
  void clear() noexcept;

 private:
  struct Index;
  void reindex();

  std::vector<DynEntry> entries_;
  Index* index_ = nullptr;  // Owned. Only large objects have one.
};

class DynValue {
 public:
  enum class Kind : u8 { Null, Bool, Int, Float, String, Array, Object };

  constexpr DynValue() noexcept : int_(0) {}
  DynValue(std::nullptr_t) noexcept : DynValue() {}
  DynValue(std::nullopt_t) noexcept : DynValue() {}
  template <std::same_as<bool> B>
  DynValue(B value) noexcept : kind_(Kind::Bool), int_(value) {}
  template <std::integral I>
  requires(!std::same_as<I, bool> && !std::same_as<I, char>) DynValue(I value)
  noexcept
      : kind_(Kind::Int),
        above_i64_(std::is_unsigned_v<I> && static_cast<i64>(value) < 0),
        int_(static_cast<i64>(value)) {}
  // NaN and the infinities become null.
  DynValue(double value) noexcept;
  DynValue(const char* text);
  DynValue(std::string_view text);
  DynValue(std::string text) noexcept;
  DynValue(DynArray items) noexcept;
  DynValue(DynObject members) noexcept;
  template <class T>
  DynValue(const std::optional<T>& value) : DynValue(value ? DynValue(*value) : DynValue()) {}
  template <class T>
  requires(!std::same_as<T, DynValue> && std::constructible_from<DynValue, const T&>)
      DynValue(const std::vector<T>& items)
      : DynValue(DynArray(items.begin(), items.end())) {}

  DynValue(const DynValue& other);
  DynValue(DynValue&& other) noexcept;
  // Safe also when `other` lies inside this value.
  DynValue& operator=(const DynValue& other);
  DynValue& operator=(DynValue&& other) noexcept;
  ~DynValue();

  // The shared null that look-ups answer.
  static const DynValue& null() noexcept;

  Kind kind() const noexcept { return kind_; }
  bool is_null() const noexcept { return kind_ == Kind::Null; }
  bool is_bool() const noexcept { return kind_ == Kind::Bool; }
  bool is_int() const noexcept { return kind_ == Kind::Int; }
  bool is_float() const noexcept { return kind_ == Kind::Float; }
  bool is_number() const noexcept { return is_int() || is_float(); }
  bool is_string() const noexcept { return kind_ == Kind::String; }
  bool is_array() const noexcept { return kind_ == Kind::Array; }
  bool is_object() const noexcept { return kind_ == Kind::Object; }
  // "NoneType", "bool", "int", "float", "str", "list" or "dict".
  std::string_view type_name() const noexcept;
  // False for null, false, zero, and the empty text, array and object.
  bool truthy() const noexcept;

  // The content when it is of exactly that kind. For conversions see py_int, py_float and py_str.
  std::optional<bool> as_bool() const noexcept;
  std::optional<i64> as_int() const noexcept;  // Nothing above the signed range.
  std::optional<u64> as_uint() const noexcept;
  std::optional<double> as_number() const noexcept;  // An integer or a float.
  const std::string* as_string() const noexcept { return is_string() ? &string_ : nullptr; }
  const DynArray* as_array() const noexcept { return is_array() ? &array_ : nullptr; }
  DynArray* as_array() noexcept { return is_array() ? &array_ : nullptr; }
  const DynObject* as_object() const noexcept { return is_object() ? &object_ : nullptr; }
  DynObject* as_object() noexcept { return is_object() ? &object_ : nullptr; }

  // Lenient reading: a value of another kind reads as empty.
  const std::string& text() const noexcept;
  const DynArray& items() const noexcept;
  const DynObject& members() const noexcept;
  // The number of items or members.
  size_t size() const noexcept;
  // The member or item, or null. Never inserts.
  const DynValue& operator[](std::string_view key) const noexcept;
  const DynValue& operator[](size_t index) const noexcept;
  const DynValue* find(std::string_view key) const noexcept;
  DynValue* find(std::string_view key) noexcept;
  bool contains(std::string_view key) const noexcept;

  // Checked reading (py_get_or_none): the member or null; a falsy value counts as an empty object,
  // and any other value that is no object throws AttributeError.
  const DynValue& get(std::string_view key) const;

  // Writing: a value of another kind is first replaced by an empty object or array.
  DynObject& ensure_object();
  DynArray& ensure_array();
  DynValue& set(std::string_view key, DynValue value);
  // The member for changing in place, made null when missing: `doc.slot("log").push(row)`.
  DynValue& slot(std::string_view key);
  DynValue& push(DynValue value);
  std::optional<DynValue> remove(std::string_view key);

  // Equality by value (py_compare): 1 == 1.0 == true, and the order of keys does not matter.
  friend bool operator==(const DynValue& a, const DynValue& b) noexcept;

 private:
  void destroy() noexcept;
  void take(DynValue&& other) noexcept;

  Kind kind_ = Kind::Null;
  bool above_i64_ = false;  // int_ holds the bits of an unsigned integer of 2^63 or more.
  union {
    i64 int_;
    double float_;
    std::string string_;
    DynArray array_;
    DynObject object_;
  };
};

struct DynEntry {
  std::string key;
  DynValue value;
};

// One member of an object literal. The value is mutable so that it can be moved out of the list.
struct DynMember {
  std::string_view key;
  mutable DynValue value;
};

inline size_t DynObject::size() const noexcept { return entries_.size(); }
inline bool DynObject::empty() const noexcept { return entries_.empty(); }
inline const DynEntry* DynObject::begin() const noexcept { return entries_.data(); }
inline const DynEntry* DynObject::end() const noexcept { return begin() + size(); }
inline DynEntry* DynObject::begin() noexcept { return entries_.data(); }
inline DynEntry* DynObject::end() noexcept { return begin() + size(); }

}  // namespace velmor

extern template class std::vector<velmor::DynValue>;
