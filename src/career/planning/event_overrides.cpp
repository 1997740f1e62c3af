/*
 * Reads and rewrites the JSON object that maps story ids to option positions. Loading parses the
 * file, turns each value into an integer and drops the entries that have none. The store's set and
 * clear hold one lock from load to write, because each write replaces the whole map and a change
 * made in between would be lost.
 */
#include "career/planning/event_overrides.h"

#include <cmath>

#include "core/files/files.h"
#include "core/json/json.h"
#include "core/text/numbers.h"
#include "data/files/file_names.h"

namespace velmor::career {
namespace {

using Kind = DetailValue::Kind;

// The remainder takes the sign of the number, so each digit is negated instead of the number
// itself: the smallest i128 has no positive counterpart. For -120 the remainders are 0, -2 and -1,
// which gives "-120". The loop runs once even for 0, which gives "0".
std::string decimal_text(i128 number) {
  const bool negative = number < 0;
  std::string digits;
  do {
    const auto digit = static_cast<int>(number % 10);
    digits.insert(digits.begin(), static_cast<char>('0' + (negative ? -digit : digit)));
    number /= 10;
  } while (number != 0);
  return negative ? "-" + digits : digits;
}

DetailValue whole_number(i128 number) {
  if (number >= std::numeric_limits<i64>::min() && number <= std::numeric_limits<i64>::max()) {
    return {.kind = Kind::Int, .integer = static_cast<i64>(number)};
  }
  return {.kind = Kind::NumberText, .text = decimal_text(number)};
}

// int(value) of one stored entry, or nothing when int() would refuse it.
std::optional<DetailValue> position_of(const DetailValue& value) {
  switch (value.kind) {
    case Kind::Bool: return DetailValue{.kind = Kind::Int, .integer = value.flag ? 1 : 0};
    case Kind::Int:
    case Kind::NumberText: return value;
    case Kind::Float:
      if (std::isnan(value.number)) return std::nullopt;
      if (std::isinf(value.number))
        throw overflow_error("cannot convert float infinity to integer");
      return whole_number(py_int_from_float(value.number));
    case Kind::String: try { return whole_number(py_int_parse(value.text));
      } catch (const Error&) {
        return std::nullopt;
      }
    default: return std::nullopt;
  }
}

DetailValue file_content(const Path& file) {
  try {
    DetailValue content = py_json_loads(read_text_file(file));
    if (content.kind != Kind::Object) {
      throw EventOverridesUnreadable("ValueError", "the overrides file is not a JSON object");
    }
    return content;
  } catch (const EventOverridesUnreadable&) {
    // EventOverridesUnreadable is itself an Error, so without this clause the next one would catch
    // it and wrap it again.
    throw;
  } catch (const Error& error) {
    throw EventOverridesUnreadable(error.kind(), error.message());
  }
}

}  // namespace

Path event_overrides_path(const Path& base_folder) {
  return data::data_file_path(base_folder, data::file::kEventPicks);
}

EventOverrideMap event_overrides_load(const Path& file) {
  EventOverrideMap overrides{.kind = Kind::Object};
  if (!platform::file_info(file)) return overrides;
  for (const DetailMember& member : file_content(file).members) {
    if (auto position = position_of(member.value)) overrides.insert(member.key, *position);
  }
  return overrides;
}

EventOverrideMap EventOverrideStore::set(const std::vector<std::string>& stories, i64 position) {
  const std::lock_guard hold(lock_);
  // A file that cannot be used throws here, before the write, so set leaves its content as it was.
  EventOverrideMap overrides = event_overrides_load(file_);
  for (const std::string& story : stories) {
    if (position > 0) {
      overrides.insert(story, {.kind = Kind::Int, .integer = position});
    } else {
      std::erase_if(overrides.members,
                    [&](const DetailMember& member) { return member.key == story; });
    }
  }
  write(overrides);
  return overrides;
}

size_t EventOverrideStore::clear() {
  const std::lock_guard hold(lock_);
  // Stays 0 when the file is unreadable; the write below then goes ahead all the same.
  size_t held = 0;
  try {
    held = event_overrides_load(file_).members.size();
  } catch (const EventOverridesUnreadable&) {
  }
  write({.kind = Kind::Object});
  return held;
}

void EventOverrideStore::write(const EventOverrideMap& overrides) const {
  try {
    // Takes no lock itself: set and clear call it while they hold lock_, and locking the mutex
    // again would be undefined.
    write_file_atomic(file_,
                      detail_dumps(overrides, {.item_separator = ", ", .key_separator = ": "}));
  } catch (const OsError& error) {
    throw EventOverridesWriteFailed(error.kind(), error.message());
  }
}

}  // namespace velmor::career
