/*
 * Turns the field model's JSON text into a GmFieldModel, or into a Failure with the reason. After
 * strict parsing, read first checks the objects the document must hold and then fills the model
 * from rows addressed by position. A broken required object stops the load through an exception
 * caught at the end, while a short row or a cell of the wrong type falls back to 0.
 */
#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "core/json/strict_json.h"
#include "engines/gm_race/field_model.h"
#include "platform/error.h"

namespace velmor::engines {
namespace {

constexpr i64 kFullField = 18;

i64 integer(const DynValue& v) { return v.is_int() ? v.as_int().value_or(0) : 0; }
double number(const DynValue& v) { return v.as_number().value_or(0.0); }
// Returns a reference, so the absent value is static and stays valid after the call. Rows that are
// too short therefore read as 0 through integer and number.
const DynValue& position(const DynValue& row, std::size_t k) {
  static const DynValue kAbsent;
  return row.is_array() && k < row.size() ? row[k] : kAbsent;
}

// The text of a key that is not a whole number, in the words the document's makers use.
std::optional<std::string> id_key_fault(std::string_view key) {
  std::string_view digits = key;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  if (key.empty()) return "Empty";
  // A lone sign ends up here with no digits left, so "+" and "12a" both give InvalidDigit, while
  // an empty key was already reported as Empty.
  if (digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return "InvalidDigit";
  }
  i64 value = 0;
  // std::from_chars accepts a leading minus but not a plus, so only the plus is removed.
  const std::string_view whole = key.front() == '+' ? key.substr(1) : key;
  const auto [end, error] = std::from_chars(whole.data(), whole.data() + whole.size(), value);
  if (error == std::errc::result_out_of_range) {
    return key.front() == '-' ? "NegOverflow" : "PosOverflow";
  }
  return std::nullopt;
}

void require_object(const DynValue& root, std::string_view key, std::string_view why) {
  if (!root.is_object() || !root.contains(key) || !root[key].is_object()) {
    throw Error("ValueError", std::string(why));
  }
}

GmFieldModel read(const DynValue& root) {
  // The objects required here are only checked; nothing from them is stored in the model.
  require_object(root, "lo", "lo");
  for (const DynEntry& entry : root["lo"].members()) {
    if (auto fault = id_key_fault(entry.key)) {
      throw Error("ValueError", fmt::format("grade_rate id: ParseIntError {{ kind: {} }}", *fault));
    }
  }
  require_object(root, "rivals_by_grade_rate", "rivals");
  require_object(root, "mob_mix", "mob_mix");
  require_object(root, "skill_drop", "skill_drop");

  GmFieldModel model;
  for (const DynValue& row : root["programs"].items()) {
    GmFieldProgram p;
    p.id = integer(position(row, 0));
    p.grade_rate_id = integer(position(row, 1));
    p.instance_npc_group_id = integer(position(row, 2));
    p.distance = integer(position(row, 3));
    p.ground = integer(position(row, 4));
    p.grade = integer(position(row, 5));
    const i64 modal = integer(position(row, 6));
    p.modal_runners = modal == 0 ? kFullField : modal;
    const i64 entries = integer(position(row, 7));
    // An entry count of 0 takes the modal count. Others are capped at 18: 24 gives 18, and a
    // negative count turns into a huge unsigned number and also gives 18.
    p.entry_num = entries == 0
                      ? p.modal_runners
                      : static_cast<i64>(std::min<u64>(static_cast<u64>(entries), kFullField));
    // A repeated id overwrites the earlier row, so the last one wins.
    model.programs[p.id] = p;
  }
  for (const DynValue& row : root["fixed_runners"].items()) {
    model.fixed_runners[integer(position(row, 0))] = integer(position(row, 1));
  }
  for (const DynValue& row : root["missing_mobs"].items()) {
    model.missing_mobs.emplace_back(std::max<i64>(integer(position(row, 0)), 0),
                                    number(position(row, 1)));
  }
  for (const DynValue& grade : root["missing_mobs_grades"].items()) {
    model.missing_mobs_grades.push_back(integer(grade));
  }
  return model;
}

}  // namespace

Outcome<GmFieldModel> gm_field_model_load(std::string_view text) {
  const StrictJson root = strict_json_parse(text);
  if (!root) return Failure{fmt::format("gm_field.json parses: {}", root.error())};
  try {
    return read(*root);
  } catch (const Error& error) {
    return Failure{error.message()};
  }
}

}  // namespace velmor::engines
