#include "career/races/race_options.h"

#include "core/value/value.h"
#include "data/routes/route_tables.h"

namespace velmor::career {
namespace {

// The program that an entry's key stands for; 0 for a key that is no id, as those of the Climax.
i64 program_of_key(const data::RaceMap& race_map, std::string_view key) {
  const i64 id = try_parse_int(key).value_or(0);
  const DynValue* race = py_str_isdigit(key) ? race_map.meta.find(id) : nullptr;
  return race ? (*race)["program_id"].as_int().value_or(0) : id;
}

}  // namespace

DynValue race_options_get(const DynValue& settings, const DynValue& program,
                          const data::RaceMap* race_map) {
  const DynValue& options = py_dict_get(settings, "extra_race_options");
  if (!program.truthy()) return DynObject{};
  if (const DynValue& own = options.get(py_str(program)); own.truthy()) return own;

  DynObject merged;
  const i64 program_id = try_int(program).value_or(0);
  if (!race_map || program_id == 0) return merged;
  for (const auto& [key, entry] : options.members()) {
    if (program_of_key(*race_map, key) != program_id) continue;
    for (const auto& [name, value] : py_dict_or_empty(entry)) {
      if (!merged[name].truthy()) merged.set(name, value);
    }
  }
  return merged;
}

}  // namespace velmor::career
