/*
 * Holds one JSON-like value as a kind tag with a payload, and an object as a list of members.
 * DynObject finds a key by scanning up to 48 members; beyond that an Index of positions in
 * entries_ takes over, which set extends and a removal rebuilds. In DynValue, kind_ decides which
 * payload is constructed, copied, moved and destroyed, so the two must change together. Readers
 * such as operator[] and items answer a wrong kind with a shared null or empty container, while
 * set, slot and push first turn the value into the container they need.
 */
#include "core/value/dyn_value.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <utility>

#include "core/value/key_hash.h"
#include "core/value/value.h"

template class std::vector<velmor::DynValue>;

namespace velmor {
namespace {

// Up to this many members, a scan that mostly compares lengths beats hashing the key.
constexpr size_t kLargestScanned = 48;

// Returned by reference wherever a member or an item is missing. constinit has it ready before any
// dynamic initialization runs, so static objects elsewhere may use it.
constinit const DynValue kNull;

// The integer that a bool, an integer or a whole float stands for.
std::optional<i128> whole_number(const DynValue& value) noexcept {
  // Above the largest unsigned 64-bit integer, about 1.8e19, so a float beyond it cannot equal a
  // stored integer, and well within i128, so the cast below is defined.
  constexpr double kBeyondAnyInteger = 1e20;
  if (const auto flag = value.as_bool()) return *flag;
  if (const auto number = value.as_int()) return *number;
  if (const auto number = value.as_uint()) return *number;
  const auto number = value.as_number();
  if (!number || std::abs(*number) >= kBeyondAnyInteger || std::trunc(*number) != *number) {
    return std::nullopt;
  }
  return static_cast<i128>(*number);
}

// Order does not count. Keys are unique, so with equal sizes it is enough that each member of a
// has its equal in b.
bool same_members(const DynObject& a, const DynObject& b) noexcept {
  return a.size() == b.size() && std::all_of(a.begin(), a.end(), [&](const DynEntry& entry) {
           const DynValue* other = b.find(entry.key);
           return other != nullptr && *other == entry.value;
         });
}

}  // namespace

// Open addressing over entry positions, at most half full.
struct DynObject::Index {
  // Marks an empty slot, so no entry may have this position.
  static constexpr u32 kFree = ~u32{0};

  // The slot that holds the key's position, or the free one where it would go.
  size_t slot_of(std::string_view key, const std::vector<DynEntry>& entries) const noexcept {
    // The mask works only for a power of two, which reindex provides. Probing moves on one slot at
    // a time and ends because at least half of the slots are free.
    const size_t mask = slots.size() - 1;
    size_t slot = key_hash(key) & mask;
    while (slots[slot] != kFree && entries[slots[slot]].key != key) slot = (slot + 1) & mask;
    return slot;
  }

  // The entry must already be in `entries` and its key not yet in the index. Slots hold positions
  // and not keys, so whatever shifts entries makes them stale.
  void add(size_t position, const std::vector<DynEntry>& entries) noexcept {
    slots[slot_of(entries[position].key, entries)] = static_cast<u32>(position);
  }

  std::vector<u32> slots;
};

DynObject::DynObject() noexcept = default;

DynObject::DynObject(std::initializer_list<DynMember> members) : DynObject() {
  reserve(members.size());
  // Through set, so a repeated key keeps its first place and takes the last value.
  for (const DynMember& member : members) set(member.key, std::move(member.value));
}

// The copied entries have the same positions, so the index can be copied as it is. Each object
// owns its own.
DynObject::DynObject(const DynObject& other)
    : entries_(other.entries_), index_(other.index_ ? new Index(*other.index_) : nullptr) {}

// Taking the pointer out of `other` leaves it an empty object without an index, and keeps the two
// destructors from deleting the same one.
DynObject::DynObject(DynObject&& other) noexcept
    : entries_(std::move(other.entries_)), index_(std::exchange(other.index_, nullptr)) {}

DynObject& DynObject::operator=(const DynObject& other) { return *this = DynObject(other); }

// `other` may lie inside one of our own members, so its content is moved out first. Our old
// entries leave with `taken` at the end, once nothing needs them.
DynObject& DynObject::operator=(DynObject&& other) noexcept {
  DynObject taken(std::move(other));
  entries_.swap(taken.entries_);
  std::swap(index_, taken.index_);
  return *this;
}

DynObject::~DynObject() { delete index_; }

void DynObject::reserve(size_t count) { entries_.reserve(count); }

// The pointer holds until the entries are moved, by a new key or a removal for instance.
const DynValue* DynObject::find(std::string_view key) const noexcept {
  if (index_ != nullptr) {
    const u32 position = index_->slots[index_->slot_of(key, entries_)];
    return position == Index::kFree ? nullptr : &entries_[position].value;
  }
  const size_t length = key.size();
  for (const DynEntry *entry = begin(), *last = end(); entry != last; ++entry) {
    if (entry->key.size() == length && entry->key == key) return &entry->value;
  }
  return nullptr;
}

DynValue* DynObject::find(std::string_view key) noexcept {
  // Casting const away is allowed here because this overload runs only on an object that is not
  // const.
  return const_cast<DynValue*>(std::as_const(*this).find(key));
}

bool DynObject::contains(std::string_view key) const noexcept { return find(key) != nullptr; }

const DynValue& DynObject::operator[](std::string_view key) const noexcept {
  const DynValue* found = find(key);
  return found != nullptr ? *found : kNull;
}

// An existing key keeps its place and only its value changes. The returned reference holds until
// the entries move.
DynValue& DynObject::set(std::string_view key, DynValue value) {
  if (DynValue* found = find(key)) return *found = std::move(value);
  entries_.emplace_back(std::string(key), std::move(value));
  // The new entry joins the index while that stays at most half full; otherwise the index is built
  // anew. The 49th member creates 256 slots (49 * 3 = 147, rounded up), which last up to 128
  // members; the 129th brings 512.
  if (index_ != nullptr && size() * 2 <= index_->slots.size()) {
    index_->add(size() - 1, entries_);
  } else if (size() > kLargestScanned) {
    reindex();
  }
  return entries_.back().value;
}

// An existing member stays as it is, even when it holds null, and the given value is dropped.
DynValue& DynObject::set_default(std::string_view key, DynValue value) {
  DynValue* found = find(key);
  return found != nullptr ? *found : set(key, std::move(value));
}

void DynObject::update(const DynObject& other) {
  // Through a copy, since `other` may be one of our own members.
  for (DynEntry& entry : DynObject(other)) set(entry.key, std::move(entry.value));
}

// Keeps the order of the rest. Later entries move down by one, so the indexed positions no longer
// hold and the index is rebuilt.
std::optional<DynValue> DynObject::remove(std::string_view key) {
  const auto entry = std::ranges::find(entries_, key, &DynEntry::key);
  if (entry == entries_.end()) return std::nullopt;
  std::optional<DynValue> removed(std::in_place, std::move(entry->value));
  entries_.erase(entry);
  reindex();
  return removed;
}

// The last entry fills the gap, so no others shift but the order changes: removing b from a, b, c,
// d leaves a, d, c.
std::optional<DynValue> DynObject::swap_remove(std::string_view key) {
  const auto entry = std::ranges::find(entries_, key, &DynEntry::key);
  if (entry == entries_.end()) return std::nullopt;
  std::optional<DynValue> removed(std::in_place, std::move(entry->value));
  std::swap(*entry, entries_.back());
  entries_.pop_back();
  reindex();
  return removed;
}

void DynObject::clear() noexcept { *this = DynObject(); }

void DynObject::reindex() {
  // The pointer is cleared before the allocation below. If that throws, find falls back to
  // scanning instead of using a deleted index.
  delete std::exchange(index_, nullptr);
  if (size() <= kLargestScanned) return;
  // At least three slots per member, so the object can grow by half before set has to build the
  // index again.
  index_ = new Index{std::vector<u32>(std::bit_ceil(size() * 3), Index::kFree)};
  for (size_t position = 0; position < size(); ++position) index_->add(position, entries_);
}

// An infinity or NaN becomes null, so a value built here as a Float is finite.
DynValue::DynValue(double value) noexcept
    : kind_(std::isfinite(value) ? Kind::Float : Kind::Null), float_(value) {}
DynValue::DynValue(const char* text) : kind_(Kind::String), string_(text) {}
DynValue::DynValue(std::string_view text) : kind_(Kind::String), string_(text) {}
DynValue::DynValue(std::string text) noexcept : kind_(Kind::String), string_(std::move(text)) {}
DynValue::DynValue(DynArray items) noexcept : kind_(Kind::Array), array_(std::move(items)) {}
DynValue::DynValue(DynObject members) noexcept : kind_(Kind::Object), object_(std::move(members)) {}

// Copies only the payload that the kind names. Strings, arrays and objects need construct_at
// because no such object exists in the storage yet.
DynValue::DynValue(const DynValue& other) : kind_(other.kind_), above_i64_(other.above_i64_) {
  switch (kind_) {
    case Kind::Null: break;
    case Kind::Bool:
    case Kind::Int: int_ = other.int_; break;
    case Kind::Float: float_ = other.float_; break;
    case Kind::String: std::construct_at(&string_, other.string_); break;
    case Kind::Array: std::construct_at(&array_, other.array_); break;
    case Kind::Object: std::construct_at(&object_, other.object_); break;
  }
}

// The source keeps its kind, with its string, array or object moved from; it does not become null.
DynValue::DynValue(DynValue&& other) noexcept { take(std::move(other)); }

// The copy is complete before anything here is destroyed, so a failed copy leaves this value as it
// was, and `other` may be one of its own elements.
DynValue& DynValue::operator=(const DynValue& other) { return *this = DynValue(other); }

DynValue& DynValue::operator=(DynValue&& other) noexcept {
  // Moved out before destroy, because `other` may live inside this value, as when a value is
  // replaced by its own member. Destroying first would free what is about to be taken.
  DynValue taken(std::move(other));
  destroy();
  take(std::move(taken));
  return *this;
}

DynValue::~DynValue() { destroy(); }

// Leaves kind_ as it was, so the value must not be used again until take has filled it.
inline void DynValue::destroy() noexcept {
  switch (kind_) {
    case Kind::String: std::destroy_at(&string_); break;
    case Kind::Array: std::destroy_at(&array_); break;
    case Kind::Object: std::destroy_at(&object_); break;
    default: break;
  }
}

// Expects that no string, array or object is alive here, since construct_at would write over it
// without freeing it. That holds in a constructor and right after destroy.
inline void DynValue::take(DynValue&& other) noexcept {
  kind_ = other.kind_;
  above_i64_ = other.above_i64_;
  switch (kind_) {
    case Kind::Null: break;
    case Kind::Bool:
    case Kind::Int: int_ = other.int_; break;
    case Kind::Float: float_ = other.float_; break;
    case Kind::String: std::construct_at(&string_, std::move(other.string_)); break;
    case Kind::Array: std::construct_at(&array_, std::move(other.array_)); break;
    case Kind::Object: std::construct_at(&object_, std::move(other.object_)); break;
  }
}

const DynValue& DynValue::null() noexcept { return kNull; }

// The Python type names, for the texts of errors.
std::string_view DynValue::type_name() const noexcept {
  switch (kind_) {
    case Kind::Null: break;
    case Kind::Bool: return "bool";
    case Kind::Int: return "int";
    case Kind::Float: return "float";
    case Kind::String: return "str";
    case Kind::Array: return "list";
    case Kind::Object: return "dict";
  }
  return "NoneType";
}

bool DynValue::truthy() const noexcept {
  switch (kind_) {
    case Kind::Null: break;
    case Kind::Bool:
    case Kind::Int: return int_ != 0;
    case Kind::Float: return float_ != 0.0;
    case Kind::String: return !string_.empty();
    case Kind::Array: return !array_.empty();
    case Kind::Object: return !object_.empty();
  }
  return false;
}

std::optional<bool> DynValue::as_bool() const noexcept {
  if (!is_bool()) return std::nullopt;
  return int_ != 0;
}

// above_i64_ says that int_ carries the bits of an unsigned number too large for i64:
// 18446744073709551615 is kept as -1 with the flag set. Read without the flag, it would pass for a
// negative number.
std::optional<i64> DynValue::as_int() const noexcept {
  if (!is_int() || above_i64_) return std::nullopt;
  return int_;
}

std::optional<u64> DynValue::as_uint() const noexcept {
  if (!is_int() || (int_ < 0 && !above_i64_)) return std::nullopt;
  return static_cast<u64>(int_);
}

// Answers for integers as well as floats but not for bools. Large integers are rounded to the
// nearest double.
std::optional<double> DynValue::as_number() const noexcept {
  if (is_float()) return float_;
  if (!is_int()) return std::nullopt;
  return above_i64_ ? static_cast<double>(static_cast<u64>(int_)) : static_cast<double>(int_);
}

// Any other kind gives one shared empty string that lives on, so the reference stays good and
// callers need not check the kind. items() and members() do the same.
const std::string& DynValue::text() const noexcept {
  static const std::string none;
  return is_string() ? string_ : none;
}

const DynArray& DynValue::items() const noexcept {
  static const DynArray none;
  return is_array() ? array_ : none;
}

const DynObject& DynValue::members() const noexcept {
  static const DynObject none;
  return is_object() ? object_ : none;
}

// Counts items or members only; a string gives 0, and py_len is what counts its characters.
size_t DynValue::size() const noexcept {
  return is_array() ? array_.size() : is_object() ? object_.size() : 0;
}

const DynValue& DynValue::operator[](std::string_view key) const noexcept {
  return is_object() ? object_[key] : kNull;
}

const DynValue& DynValue::operator[](size_t index) const noexcept {
  return is_array() && index < array_.size() ? array_[index] : kNull;
}

const DynValue* DynValue::find(std::string_view key) const noexcept {
  return is_object() ? object_.find(key) : nullptr;
}

DynValue* DynValue::find(std::string_view key) noexcept {
  return is_object() ? object_.find(key) : nullptr;
}

bool DynValue::contains(std::string_view key) const noexcept { return find(key) != nullptr; }

// Falsy values that are not objects count as an object without members and give null; truthy ones
// throw. py_dict_get, in contrast, throws for null too.
const DynValue& DynValue::get(std::string_view key) const {
  if (is_object()) return object_[key];
  if (truthy()) throw py_attribute_error(*this, "get");
  return kNull;
}

// Any other kind is replaced, content and all: calling set on a value that holds a text drops the
// text.
DynObject& DynValue::ensure_object() {
  if (!is_object()) *this = DynObject();
  return object_;
}

DynArray& DynValue::ensure_array() {
  if (!is_array()) *this = DynArray();
  return array_;
}

DynValue& DynValue::set(std::string_view key, DynValue value) {
  return ensure_object().set(key, std::move(value));
}

// Gives the member for filling in, creating it as null when it is missing. The reference holds
// until the object's entries move.
DynValue& DynValue::slot(std::string_view key) { return ensure_object().set_default(key, {}); }

// The reference holds only until the array grows again. A value that is not an array is replaced
// by one first.
DynValue& DynValue::push(DynValue value) { return ensure_array().emplace_back(std::move(value)); }

std::optional<DynValue> DynValue::remove(std::string_view key) {
  if (!is_object()) return std::nullopt;
  return object_.remove(key);
}

bool operator==(const DynValue& a, const DynValue& b) noexcept {
  using Kind = DynValue::Kind;
  // Values of different kinds are equal only as the same whole number: true, 1 and 1.0 match each
  // other. The test of `whole` keeps null and "" apart, as neither has a number.
  if (a.kind_ != b.kind_) {
    const auto whole = whole_number(a);
    return whole && whole == whole_number(b);
  }
  switch (a.kind_) {
    case Kind::Null: break;
    case Kind::Bool:
    // The flag must match too, since the same bits stand for -1 without it and
    // 18446744073709551615 with it.
    case Kind::Int: return a.int_ == b.int_ && a.above_i64_ == b.above_i64_;
    case Kind::Float: return a.float_ == b.float_;
    case Kind::String: return a.string_ == b.string_;
    case Kind::Array: return a.array_ == b.array_;
    case Kind::Object: return same_members(a.object_, b.object_);
  }
  // Reached by two nulls, which are equal.
  return true;
}

}  // namespace velmor
