/*
 * Builds the dashboard's tables from the master tables and writes them through the report,
 * answering one entry with row counts per step. Most steps are a builder handed to publish; the
 * race step also takes its own earlier output as input and writes two files. The steps run in the
 * order listed, and an Error in one is recorded in its entry while the rest go on.
 */
#include "data/generate/dashboard_files.h"

#include <fmt/core.h>

#include <functional>

#include "core/files/files.h"
#include "data/derived/chara_programs.h"
#include "data/derived/race_map.h"
#include "data/derived/rank_tables.h"
#include "data/derived/skill_tables.h"
#include "data/derived/support_card_tables.h"
#include "data/derived/text_tables.h"
#include "data/derived/trainee_cards.h"
#include "data/files/data_files.h"

namespace velmor::data {
namespace {

// Runs the step that writes one file and answers the counts of its entry.
DynValue data_file_write_report(DataBuildReport& report, file::Name name,
                                const std::function<DynObject()>& write) {
  // When the step throws, the update is never reached, so the entry keeps 0 rows beside its error.
  DynObject entry{{"file", name}, {"rows", 0}};
  try {
    entry.update(write());
  } catch (const Error& error) {
    report.note_error(fmt::format("{} failed: {}", name, error.message()));
    entry.set("error", error.message());
  }
  return entry;
}

// "rows" repeats the count of "meta", so that this entry carries the same key as the others.
DynObject race_counts(const DynValue& race_map, size_t public_races) {
  return {{"rows", race_map["meta"].size()},
          {"programs", race_map["program"].size()},
          {"instances", race_map["instance"].size()},
          {"meta", race_map["meta"].size()},
          {"public_races", public_races}};
}

// Answers how many races were written.
size_t write_public_races(DataBuildReport& report, const DynValue& list) {
  const Path folder = public_data_folder(report.root);
  if (!is_folder(folder)) {
    // Noted without throwing, so that the race map is still written when the public folder is
    // missing.
    report.note_error(
        fmt::format("public race list not written: {} does not exist", folder.string()));
    return 0;
  }
  json_file_write(folder / file::kPublicRaceList, list);
  return list["races"].size();
}

DynObject write_race_files(DataBuildReport& report, const MasterTables& master) {
  // Read before anything is written. It feeds the new build and, when master yields no programs,
  // decides whether an empty map is needed: one that reads well is left alone.
  const auto previous_map = data_json_file_read(data_file_path(report.root, file::kRaceMap));
  const std::vector<CareerProgram> programs = career_programs_read(master);
  if (programs.empty()) {
    // A damaged race map would stop every career, where an empty one only leaves out the races.
    if (!previous_map) report.write(file::kRaceMap, DynObject{});
    return race_counts(nullptr, 0);
  }
  const RaceFiles files = race_map_build(
      master, programs,
      {.race_map = previous_map,
       .public_races =
           data_json_file_read(public_data_folder(report.root) / file::kPublicRaceList)});
  // The public list goes first. If its write throws, the new race map is not written and the old
  // one stays.
  const size_t public_races = write_public_races(report, files.public_races);
  report.write(file::kRaceMap, files.race_map);
  return race_counts(files.race_map, public_races);
}

}  // namespace

DynArray dashboard_data_files(DataBuildReport& report, const MasterTables& master) {
  const auto publish = [&](file::Name name,
                           const std::function<DynValue(const MasterTables&)>& build) {
    return data_file_write_report(report, name, [&] {
      const DynValue table = build(master);
      // An empty table leaves the earlier file in place; the entry then reports 0 rows and no
      // error.
      if (table.size() > 0) report.write(name, table);
      return DynObject{{"rows", table.size()}};
    });
  };
  return {
      publish(file::kSkillData, skill_data_build),
      publish(file::kCharaList, chara_list_build),
      publish(file::kSupportList, support_list_build),
      data_file_write_report(report, file::kRaceMap,
                             [&] { return write_race_files(report, master); }),
      publish(file::kFactorMap, factor_map_build),
      publish(file::kCardAptitudes, card_aptitudes_build),
      publish(file::kSupportHintSkills, hint_skills_build),
      publish(file::kBondRanks, bond_rank_build),
      publish(file::kDebutRaces, debut_races_build),
      publish(file::kCharaProgram, chara_program_build),
  };
}

}  // namespace velmor::data
