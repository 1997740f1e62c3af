/*
 * Reads the whole data folder into one new snapshot. The plain documents come first, because some
 * of the typed tables are derived from them. A file that cannot be used does not stop the load:
 * its place is taken by an empty value or a built-in list, and for some files a line goes to the
 * caller's sink.
 */
#include "data/snapshot/snapshot_loader.h"

#include "core/files/files.h"
#include "core/json/json.h"
#include "core/log/log.h"
#include "core/settings/sealed_data_file.h"
#include "core/text/unicode.h"
#include "core/value/value.h"
#include "data/files/data_files.h"

namespace velmor::data {
namespace {

constexpr Logger kLog("succession");

std::set<i64> built_in_g1_saddles() {
  // Both ends are included, which gives 30 + 2 + 1 + 14 = 47 ids.
  constexpr std::pair<i64, i64> kRanges[] = {{10, 39}, {147, 148}, {153, 153}, {155, 168}};
  std::set<i64> ids;
  for (const auto& [first, last] : kRanges) {
    for (i64 id = first; id <= last; ++id) ids.insert(id);
  }
  return ids;
}

std::vector<i64> bond_thresholds_of(const DynValue& stored) {
  std::vector<i64> thresholds;
  for (const DynValue& item : stored.items()) {
    if (const auto points = try_int(item)) thresholds.push_back(*points);
  }
  // An unreadable item is skipped above, which would shift every later rank down by one. The sizes
  // then differ and the whole list is refused: three items with one bad leave 2 against 3, so the
  // built-in thresholds apply.
  if (thresholds.size() >= 2 && thresholds.size() == stored.size()) return thresholds;
  return {0, 10, 22, 36, 60, 100, 200, 400, 800, 1600, 3200, 4800, 6400};
}

// Holds references to the folder and the sink, so it must not outlive either. The results go into
// the snapshot passed in.
class Loader {
 public:
  Loader(const Path& base, const LineSink& say) : base_(base), say_(say) {}

  // Files read with warned() tell the sink about a problem, while those read with quietly() just
  // come out empty.
  void read_documents(GameDataSnapshot& data) const {
    data.chara_list = warned(file::kCharaList);
    data.support_list = warned(file::kSupportList);
    data.card_aptitudes = quietly(file::kCardAptitudes);
    data.support_hint_skills = quietly(file::kSupportHintSkills);
    data.skill_priority_defaults = quietly(file::kSkillPriorityDefaults);
    // The fallback is an array here, not an object as for the other documents.
    data.event_options = plain_or_sealed(file::kEventOptions).value_or(DynArray{});
    data.skill_data = warned(file::kSkillData);
    data.factor_map = warned(file::kFactorMap);
    data.race_map = warned(file::kRaceMap);
    data.chara_names = warned(file::kCharaNames);
    data.event_names = warned(file::kEventNames);
    data.event_outcomes = warned(file::kEventOutcomes);
    data.debut_races = quietly(file::kDebutRaces);
    data.career_objectives = quietly(file::kCareerObjectives);
    data.result_codes = quietly(file::kResultCodes);
  }

  // Needs read_documents to have run, since the factors and races are built from factor_map and
  // race_map in the snapshot.
  void read_tables(GameDataSnapshot& data) const {
    data.bond_thresholds = bond_thresholds_of(quietly(file::kBondRanks));
    data.succession = succession_relations();
    // Has to follow the line above, which replaces the whole structure including this set.
    data.succession.g1_saddle_ids = g1_saddle_ids();
    data.support_card_charas = support_card_chara_load(quietly(file::kSupportCardChara));
    data.factors = factor_map_load(data.factor_map);
    data.races = race_map_read(data.race_map);
    data.route_rows = route_tables_build(data_json_file_read(path_of(file::kRoutes)),
                                         data_json_file_read(path_of(file::kRouteRaces)));
    data.race_fans = race_fans_load(quietly(file::kRaceFans));
    data.chara_programs = chara_program_load(quietly(file::kCharaProgram));
    data.scorer = std::make_shared<const ScorerData>(support_list_load(base_));
    // A damaged race map costs only the route tables: the default empty ones stay in place, never
    // null, and the text of the error is kept beside them.
    try {
      data.route_tables = std::make_shared<const RouteTables>(route_tables_load(base_));
    } catch (const Error& error) {
      data.route_tables_error = error.message();
    }
  }

 private:
  Path path_of(file::Name name) const { return data_file_path(base_, name); }

  DynValue quietly(file::Name name) const { return json_file_read_or_empty(path_of(name)); }

  DynValue warned(file::Name name) const {
    JsonObjectFile read = json_object_file_read(path_of(name));
    if (read.warning) say_("[!] " + *read.warning);
    return std::move(read.object);
  }

  std::optional<DynValue> plain_or_sealed(file::Name name) const {
    return attempt([&] {
      std::string bytes = read_file_bytes(path_of(name));
      // The seal is looked for in the raw bytes, and the byte order mark is removed only from the
      // opened text. Any Error on the way leaves the caller its fallback.
      if (is_sealed_data(bytes)) bytes = sealed_data_open(bytes);
      return json_loads_value(without_bom(bytes));
    });
  }

  SuccessionRelations succession_relations() const {
    try {
      const DynValue members = py_json_load_file(path_of(file::kSuccessionRelationMember));
      const DynValue relations = py_json_load_file(path_of(file::kSuccessionRelation));
      SuccessionRelations tables = succession_relations_build(members, relations, nullptr);
      if (tables.ready()) return tables;
      // Thrown to share the handler below, so that tables of the wrong shape are reported like an
      // unreadable file and neither is left half filled.
      throw value_error("the relation tables are not the expected shape (both left empty)");
    } catch (const Error& error) {
      const std::string line = "Failed to load succession relation data: " + error.message();
      kLog.warn("{}", line);
      say_(line);
      return {};
    }
  }

  std::set<i64> g1_saddle_ids() const {
    const std::set<i64> built_in = built_in_g1_saddles();
    std::set<i64> ids;
    try {
      ids = saddle_id_set(py_dict_get(py_json_load_file(path_of(file::kG1SaddleIds)), "ids"));
    } catch (const Error& error) {
      say_(fmt::format("Using the built-in G1 saddle list ({})", error.message()));
    }
    // Reached with an empty set both when reading failed and when the file lists no ids.
    if (ids.empty()) return built_in;
    // A different count is only reported; the file's ids are still used. A file with 48 ids gives
    // the message and all 48.
    if (ids.size() != built_in.size()) {
      say_(fmt::format(
          "[!] {} holds {} ids, not the expected {} - if the game added G1 races this is correct "
          "and the count here should be updated; if not, the succession point will be wrong for "
          "every family with wins.",
          file::kG1SaddleIds, ids.size(), built_in.size()));
    }
    return ids;
  }

  const Path& base_;
  const LineSink& say_;
};

}  // namespace

GameDataSnapshot game_data_files_load(const Path& base, const LineSink& say) {
  GameDataSnapshot data{.base_folder = base};
  const Loader loader(base, say);
  // The order matters, because read_tables uses documents stored by this call.
  loader.read_documents(data);
  loader.read_tables(data);
  return data;
}

}  // namespace velmor::data
