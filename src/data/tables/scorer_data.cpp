/*
 * Gathers the scorer's lookup tables from three JSON files. Each file is read and checked by its
 * own helper, so trouble in one does not touch what the others supply. Within a file the checks
 * are strict: a bad entry can discard everything taken from it, so the scorer does not work with
 * half a table.
 */
#include "data/tables/scorer_data.h"

#include "core/log/log.h"
#include "core/text/unicode.h"
#include "core/value/value.h"
#include "data/files/data_files.h"

namespace velmor::data {
namespace {

constexpr Logger kLog("scoring_io");
constexpr std::string_view kScorerColumnOrder = "speed,stamina,power,wit,guts";

std::unordered_map<i64, DynValue> support_types_of(const DynValue& support_list) {
  std::unordered_map<i64, DynValue> types;
  for (const auto& [key, card] : support_list.members()) {
    if (!py_str_isdigit(key)) continue;
    const auto id = try_parse_int(key);
    // Keys that are not digits are merely skipped, but a numeric key with an unusable card empties
    // the whole result.
    if (!id || !card.is_object()) return {};
    types[*id] = card["type"].truthy() ? card["type"] : DynValue("");
  }
  return types;
}

// So that a list of words and a sentence of them compare equal.
std::string letters_and_commas(std::string_view text) {
  std::string kept;
  // Quotes, brackets and spaces fall away, so "[speed, stamina]" becomes "speed,stamina". Case is
  // kept, so "Speed" would not match.
  for (const char32_t c : utf8_decode(text)) {
    if (c == U',' || char_is_alpha(c)) utf8_append(c, kept);
  }
  return kept;
}

DynValue checked_stat_targets(DynValue targets) {
  if (!targets.is_object()) return DynObject{};
  const DynValue& order = targets["_meta"]["order"];
  // A file that states no order is accepted as it stands. A stated order must match exactly,
  // because the targets are read by position.
  if (!order.truthy() || letters_and_commas(py_str(order)) == kScorerColumnOrder) return targets;
  kLog.error(
      "{} column order changed to {} - the scorer expects [speed, stamina, power, wit, guts]. "
      "Targets are being ignored until _PROFILE_TO_SCORER is updated.",
      file::kStatTargets, py_str_repr(py_str(order)));
  return DynObject{};
}

void add_race_programs(const DynValue& race_map, ScorerData& data) {
  for (const auto& [key, program] : race_map["program"].members()) {
    if (!program["distance"].truthy()) continue;
    const auto distance = try_int(program["distance"]);
    // One unreadable distance clears both maps, including the programs already added. A program
    // without a distance is only passed over.
    if (!distance) {
      data.program_distance.clear();
      data.program_race_instance.clear();
      return;
    }
    data.program_distance[key] = *distance;
    const DynValue& instance = program["race_instance_id"];
    // A program can have a distance and no race instance, so a key in the first map need not be in
    // the second.
    if (instance.truthy()) data.program_race_instance[key] = py_str(instance);
  }
}

}  // namespace

ScorerData support_list_load(const Path& base) {
  const auto read = [&](file::Name name) {
    return json_file_or_empty_object(data_file_path(base, name));
  };
  ScorerData data;
  data.support_types = support_types_of(read(file::kSupportList));
  data.stat_targets = checked_stat_targets(read(file::kStatTargets));
  add_race_programs(read(file::kRaceMap), data);
  return data;
}

}  // namespace velmor::data
