/*
 * Turns Agenda entries into (year, program_id) pairs and builds, filters and extends lists of
 * them; race ids are resolved through the race tables first. Two measures of sameness are in use:
 * the integer key for sets and filters, and the exact JSON text for prepending. Inputs are left
 * untouched and each result is a new value.
 */
#include "activities/independent_training/start/race_entries.h"

#include <algorithm>

#include "core/json/json.h"
#include "core/value/lenient.h"
#include "core/value/value.h"

namespace velmor::activities {

namespace {

// A career year is 24 turns.
constexpr i64 kTurnsPerYear = 24;

// Anything but an object yields null, so a malformed entry can still be given a key or a text.
const DynValue& member(const DynValue& entry, std::string_view key) {
  return entry.is_object() ? entry[key] : DynValue::null();
}

}  // namespace

// The minus one keeps the last turn of a year in that year: turn 24 gives 23 / 24 + 1 = 1, turn 25
// gives 24 / 24 + 1 = 2.
i64 year_of_turn(i64 turn) { return (turn - 1) / kTurnsPerYear + 1; }

DynValue race_entry_new(i64 year, i64 program_id) {
  return DynObject{{"year", year}, {"program_id", program_id}};
}

RaceKey race_key(const DynValue& entry) {
  return {quiet_int(member(entry, "year")), quiet_int(member(entry, "program_id"))};
}

RaceKeys race_key_set(const DynArray& entries) {
  RaceKeys keys;
  keys.reserve(entries.size());
  for (const DynValue& entry : entries) keys.push_back(race_key(entry));
  // Sorting comes first because std::unique drops just neighbouring repeats.
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

bool race_keys_contain(const RaceKeys& keys, const RaceKey& key) {
  return std::binary_search(keys.begin(), keys.end(), key);
}

DynArray races_outside_keys(const DynArray& entries, const RaceKeys& keys) {
  DynArray outside;
  for (const DynValue& entry : entries) {
    // A linear scan, because the start plan passes a key list with own-version races appended at
    // the end, on which a binary search could miss keys.
    if (std::find(keys.begin(), keys.end(), race_key(entry)) == keys.end())
      outside.push_back(entry);
  }
  return outside;
}

std::string race_key_text(const DynValue& entry) {
  return json_dumps(member(entry, "year")) + "|" + json_dumps(member(entry, "program_id"));
}

// Sameness is judged by text, so an entry with year 1.0 is still put in front of a list that holds
// the same program with year 1.
DynArray race_list_prepend_unique(const DynArray& entries, const DynValue* entry) {
  if (!entry) return entries;
  const std::string text = race_key_text(*entry);
  for (const DynValue& element : entries) {
    if (race_key_text(element) == text) return entries;
  }
  DynArray list;
  list.reserve(entries.size() + 1);
  list.push_back(*entry);
  for (const DynValue& element : entries) list.push_back(element);
  return list;
}

DynValue payload_with_race_array(const DynValue& payload, DynArray entries) {
  DynValue result = payload.is_object() ? payload : DynValue(DynObject{});
  result.set("race_array", std::move(entries));
  return result;
}

DynArray extra_race_entries(const DynValue& holder, const data::RaceTables* races) {
  DynArray entries;
  if (!races || !holder.is_object() || !holder["extra_race_list"].is_array()) return entries;
  RaceKeys seen;
  for (const DynValue& id_value : holder["extra_race_list"].items()) {
    const auto id = try_int(id_value);
    if (!id) continue;
    const auto row = races->meta_by_id.find(*id);
    // A row without a program or with a turn below 1 gives no usable key. A row with turn 30 and
    // program 500 becomes (2, 500).
    if (row == races->meta_by_id.end() || row->second.program_id == 0 || row->second.turn <= 0) {
      continue;
    }
    const RaceKey key{year_of_turn(row->second.turn), row->second.program_id};
    if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
    seen.push_back(key);
    entries.push_back(race_entry_new(key.first, key.second));
  }
  return entries;
}

RaceKeys race_key_set_of_ids(const DynValue& ids, const data::RaceTables& races) {
  // The ids are wrapped as a holder so that they pass the same checks as an account's schedule;
  // anything but an array counts as an empty list.
  const DynValue holder =
      DynObject{{"extra_race_list", ids.is_array() ? ids : DynValue(DynArray{})}};
  return race_key_set(extra_race_entries(holder, &races));
}

std::string race_label(const data::RaceTables* races, const DynValue* program_id) {
  const std::string fallback = "program " + (program_id ? py_str(*program_id) : "None");
  if (!races || races->meta_rows.empty() || !program_id) return fallback;
  const auto wanted = optional_int(*program_id);
  if (!wanted) return fallback;
  // The first row with the program decides. If it has neither name, the search ends there and the
  // fallback is used, even if a later row has one.
  for (const data::RaceMetaRow& row : races->meta_rows) {
    if (row.program_id != *wanted) continue;
    if (row.name) return *row.name;
    if (row.race_name) return *row.race_name;
    break;
  }
  return fallback;
}

}  // namespace velmor::activities
