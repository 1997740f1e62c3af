/*
 * Reads four JSON tables from the data folder into one catalogue of names and id sets, and caches
 * it. Trouble with a file doesn't stop the others: an unreadable file leaves its table empty, and
 * a name table that can't be built is stored as its Error. The cache holds on to a catalogue only
 * once all four tables have content. The helpers at the end turn loosely typed values into
 * objects, or throw.
 */
#include "services/reports/report_catalog.h"

#include "core/files/files.h"
#include "core/json/json.h"
#include "core/text/numbers.h"
#include "core/text/unicode.h"
#include "core/value/detail_value.h"
#include "core/value/value.h"
#include "data/files/file_names.h"

namespace velmor::services {
namespace {

// A stored Error counts as not filled, just like an empty table.
bool filled(const NameTableOrError& table) {
  const NameTable* names = std::get_if<NameTable>(&table);
  return names && !names->empty();
}

NameTableOrError name_table_or_error(const std::optional<DynValue>& value, std::string_view id_key,
                                     std::string_view name_key) {
  try {
    return name_table_build(value, id_key, name_key);
  } catch (const Error& error) {
    return error;
  }
}

IntSet g1_program_ids_of(const std::optional<DynValue>& races) {
  IntSet ids;
  if (!races || !races->is_array()) return ids;
  for (const DynValue& race : races->items()) {
    if (!race.is_object()) continue;
    const std::string grade = race.contains("grade") ? py_str(race["grade"]) : "None";
    if (grade != "G1") continue;
    // An id that doesn't read costs only its own race, unlike the saddle list below, where one bad
    // id empties the whole set.
    if (const auto id = attempt([&] { return py_int_wide(race["program_id"]); })) ids.insert(*id);
  }
  return ids;
}

IntSet g1_saddle_ids_of(const std::optional<DynValue>& saddles) {
  if (!saddles || !saddles->is_object() || !(*saddles)["ids"].truthy()) return {};
  IntSet ids;
  try {
    for (const DynValue& id : py_list((*saddles)["ids"])) ids.insert(py_int_wide(id));
  } catch (const Error&) {
    // Ids gathered so far are dropped, so the set is either whole or empty. Empty makes the
    // catalogue incomplete, and the cache will read the files again.
    return {};
  }
  return ids;
}

}  // namespace

bool ReportCatalog::complete() const {
  return filled(skill_names) && filled(card_names) && !g1_program_ids.empty() &&
         !g1_saddle_ids.empty();
}

ReportCatalog report_catalog_read(const Path& base) {
  const Path folder = base / "data";
  const auto skills = read_json_file_or_none(folder / data::file::kSkillData);
  const auto cards = read_json_file_or_none(folder / data::file::kSupportCards);
  const auto races = read_json_file_or_none(folder / data::file::kRacePlanner);
  const auto saddles = read_json_file_or_none(folder / data::file::kG1SaddleIds);
  // Skills are given no key names because their ids are expected as the keys of an object; the
  // cards' key names matter only when their file is a list of rows.
  return {.skill_names = name_table_or_error(skills, {}, {}),
          .card_names = name_table_or_error(cards, "support_card_id", "name"),
          .g1_program_ids = g1_program_ids_of(races),
          .g1_saddle_ids = g1_saddle_ids_of(saddles)};
}

std::shared_ptr<const ReportCatalog> ReportCatalogCache::get(const std::optional<Path>& base) {
  // The files are read under the lock, so that reports that start together read them once.
  const std::scoped_lock lock(mutex_);
  // Tested before `base`, so a call without a folder still gets a catalogue that was kept earlier.
  if (kept_) return kept_;
  if (!base) return nullptr;
  auto catalog = std::make_shared<const ReportCatalog>(report_catalog_read(*base));
  // An incomplete catalogue is handed out but not kept, so files that turn up later are noticed by
  // the next call.
  if (catalog->complete()) kept_ = catalog;
  return catalog;
}

// Entries whose id doesn't parse or whose name is falsy are left out, and of two entries with the
// same id the later one wins. A missing value gives an empty table.
NameTable name_table_build(const std::optional<DynValue>& value, std::string_view id_key,
                           std::string_view name_key) {
  NameTable table;
  if (!value) return table;
  if (value->is_object()) {
    for (const auto& [key, entry] : value->members()) {
      const DynValue name = entry.is_object() ? entry["name"] : entry;
      const auto id = attempt([&] { return py_int_parse(key); });
      if (id && name.truthy()) table[*id] = py_str(name);
    }
    return table;
  }
  for (const DynValue& row : py_list(*value)) {
    // Unlike a bad id, which skips one row, a row that is no object gives up the whole table.
    if (!row.is_object()) throw py_attribute_error(row, "get");
    const DynValue& id_value = id_key.empty() ? DynValue::null() : row[id_key];
    const auto id = attempt([&] { return py_int_wide(id_value); });
    if (!id) continue;
    const DynValue& name = name_key.empty() ? DynValue::null() : row[name_key];
    if (name.truthy()) table[*id] = py_str(name);
  }
  return table;
}

std::optional<DynValue> read_json_file_or_none(const Path& file) {
  const auto bytes = attempt([&] { return read_file_bytes(file); });
  if (!bytes || !is_valid_utf8(*bytes)) return std::nullopt;
  return attempt([&] { return py_json_load(py_json_loads(*bytes)); });
}

DynObject career_summary_read(const DynValue& state) {
  const DynValue& summary = state["career_summary"];
  if (!summary.truthy()) return {};
  if (summary.is_object()) return summary.members();
  // Called only for the error it may throw, as its result is dropped. A value that it accepts
  // still ends in the AttributeError below.
  py_dict_from(summary);
  throw py_attribute_error(summary, "get");
}

// Falsy values such as 0, "" or an empty list count as no object at all, while a 5 throws.
DynObject dict_or_empty(const DynValue& value) {
  if (!value.truthy()) return {};
  if (value.is_object()) return value.members();
  throw py_attribute_error(value, "get");
}

}  // namespace velmor::services
