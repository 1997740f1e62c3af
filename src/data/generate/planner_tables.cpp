/*
 * Runs a fixed list of sections, each of which turns master tables into one main file and one
 * report entry. A section first checks that its source tables have rows, then derives its value,
 * then publishes it or records why it was skipped. An Error in any of these steps ends that
 * section alone, and the next one still runs. All sections add their errors and row counts to the
 * same DataBuildReport.
 */
#include "data/generate/planner_tables.h"

#include <fmt/core.h>

#include "core/error.h"
#include "data/derived/career_objectives.h"
#include "data/derived/race_planner.h"
#include "data/derived/rank_tables.h"
#include "data/derived/skill_tables.h"
#include "data/derived/support_card_tables.h"
#include "data/derived/support_effects.h"
#include "data/derived/trainee_cards.h"

namespace velmor::data {
namespace {

// What a section hands to publish: either a value to write, or a reason not to.
struct SectionOutcome {
  DynValue value;
  // Further members of the section's report. "rows" replaces the size of the value.
  DynObject counts;
  // When set, nothing is written.
  std::string skip_reason;
};

// Every table in required_tables must have at least one row before derive is called. The derive
// member is a plain function pointer, so a section can carry no state of its own.
struct DerivedTableSection {
  std::string_view label;
  file::Name file;
  std::vector<std::string_view> required_tables;
  SectionOutcome (*derive)(DataBuildReport&, const MasterTables&);
};

// Fits a builder that takes only the master tables to the signature of derive. The builder is a
// template argument because a function pointer cannot capture it.
template <auto Build>
SectionOutcome plain_section(DataBuildReport&, const MasterTables& master) {
  return {.value = Build(master)};
}

// Yields two files. The profiles are written here and the cards later by publish, so if the write
// of the profiles throws, the cards are not written either.
SectionOutcome trainee_profiles_section(DataBuildReport& report, const MasterTables& master) {
  DynArray cards = trainee_profiles_build(master);
  const DynValue profiles = generated_skill_profiles(cards);
  // Empty profiles are not written, which leaves an earlier file in place; the count of 0 is still
  // reported.
  if (profiles.size() > 0) report.write(file::kGeneratedSkillProfiles, profiles);
  return {.value = std::move(cards), .counts = {{"generated_profiles", profiles.size()}}};
}

SectionOutcome support_effects_section(DataBuildReport& report, const MasterTables& master) {
  DynObject table = support_effects_build(master);
  // Both sizes are taken before the table is moved. "rows" must be given explicitly, because the
  // size of the table itself would count its top-level members: 200 cards under "support_cards"
  // should report 200.
  const size_t cards = table["support_cards"].size();
  const size_t levels = table["level_exp"].size();
  // Noted as an error, but the table is still written with its cards.
  if (levels == 0) report.note_error("support_card_level is empty: level_exp is empty");
  return {.value = std::move(table),
          .counts = {{"rows", cards}, {"level_exp", levels}, {"support_cards", cards}}};
}

SectionOutcome career_objectives_section(DataBuildReport&, const MasterTables& master) {
  DynObject table = objectives_from_master(master);
  const size_t characters = table["characters"].size();
  // A copy rather than a reference, since the table it comes from is moved in the return.
  const DynValue routes = table["meta"]["route_count"];
  return {.value = std::move(table),
          .counts = {{"rows", characters}, {"routes", routes}, {"characters", characters}}};
}

SectionOutcome skill_shop_section(DataBuildReport&, const MasterTables& master) {
  DynObject shops = skill_shop_sets_build(master);
  // Skipping instead of writing an empty object keeps the file of an earlier build.
  if (shops.empty()) return {.skip_reason = "no card resolves to a skill set"};
  return {.value = std::move(shops)};
}

SectionOutcome outcome_of(const DerivedTableSection& section, DataBuildReport& report,
                          const MasterTables& master) {
  // The first table without rows ends the check and is the only one named in the reason. Later
  // tables are not looked at and derive does not run.
  for (const std::string_view table : section.required_tables) {
    if (master_rows(master, table).empty()) {
      return {.skip_reason = fmt::format("{} is missing or empty", table)};
    }
  }
  return section.derive(report, master);
}

DynObject publish(const DerivedTableSection& section, const SectionOutcome& outcome,
                  DataBuildReport& report) {
  // "rows" starts as the size of the value, and the update below replaces it when the section
  // supplies its own count.
  DynObject entry{{"file", section.file}, {"rows", outcome.value.size()}};
  if (outcome.skip_reason.empty()) {
    // Comes before the entry is completed or counted, so a failed write leaves through the catch
    // in run_section without a row count under the file name.
    report.write(section.file, outcome.value);
    entry.update(outcome.counts);
  } else {
    report.note_error(fmt::format("{} skipped: {}", section.label, outcome.skip_reason));
    entry.set("skipped", true);
  }
  // Read back from the entry so that the report and the entry agree even after an override. A
  // count that is no unsigned number is recorded as 0.
  report.note_extracted(section.file, entry["rows"].as_uint().value_or(0));
  return entry;
}

DynObject run_section(const DerivedTableSection& section, DataBuildReport& report,
                      const MasterTables& master) {
  try {
    return publish(section, outcome_of(section, report, master), report);
  } catch (const Error& error) {
    // A failed section is recorded under its label, while a written or skipped one is recorded
    // under its file name.
    report.note_error(fmt::format("{} failed: {}", section.label, error.message()));
    report.note_extracted(section.label, 0);
    return {{"synthesizer", section.label}, {"rows", 0}, {"error", error.message()}};
  }
}

}  // namespace

DynArray race_planner_tables(DataBuildReport& report, const MasterTables& master) {
  // Sections run in this order and their reports come back in it. The braces list every table that
  // must have rows; skill_shop_sets needs two.
  const DerivedTableSection sections[] = {
      {"rank_thresholds",
       file::kRankThresholds,
       {"single_mode_rank"},
       plain_section<rank_thresholds_build>},
      {"race_planner",
       file::kRacePlanner,
       {"single_mode_program"},
       plain_section<race_planner_build>},
      {"trainee_profiles", file::kTraineeProfiles, {"card_rarity_data"}, trainee_profiles_section},
      {"support_cards",
       file::kSupportCards,
       {"support_card_data"},
       plain_section<support_cards_build>},
      {"support_effects", file::kSupportEffects, {"support_card_data"}, support_effects_section},
      {"career_objectives",
       file::kCareerObjectives,
       {"single_mode_route"},
       career_objectives_section},
      {"skill_shop_sets",
       file::kSkillShopSets,
       {"card_data", "available_skill_set"},
       skill_shop_section},
  };
  DynArray reports;
  for (const DerivedTableSection& section : sections) {
    reports.emplace_back(run_section(section, report, master));
  }
  return reports;
}

}  // namespace velmor::data
