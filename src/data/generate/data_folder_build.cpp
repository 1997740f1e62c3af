/*
 * Runs the build as a fixed series of steps that share one DataBuildReport, where each step leaves
 * its errors and row counts. The language check comes before the folder is touched, so a refused
 * database changes nothing on disk. Most errors from a single file are caught close to its write
 * and become lines in the report. Only after the last step does the count of written files decide
 * whether the build as a whole succeeded.
 */
#include "data/generate/data_folder_build.h"

#include <fmt/core.h>

#include "core/error.h"
#include "data/derived/item_tables.h"
#include "data/derived/support_card_tables.h"
#include "data/derived/text_tables.h"
#include "data/derived/trainee_cards.h"
#include "data/generate/dashboard_files.h"
#include "data/generate/planner_tables.h"
#include "data/queries/master_probes.h"

namespace velmor::data {
namespace {

constexpr std::string_view kJapaneseRefusal =
    "This master.mdb is from the Japanese version of the game, so nothing was updated. Pick the "
    "Global game's master.mdb.";

// Judges by the first kLanguageSampleSize skill names that master_texts yields; fewer names make a
// smaller sample, and none leaves it empty.
bool is_japanese(const MasterTables& master) {
  std::vector<std::string> sample;
  for (const auto& [id, name] : master_texts(master, TextCategory::SkillName)) {
    if (sample.size() == kLanguageSampleSize) break;
    sample.push_back(name);
  }
  return texts_are_japanese(sample);
}

// A failure is only noted and the build goes on. It becomes a failure of the whole only if no
// later step manages to write a file.
void create_data_folder(DataBuildReport& report) {
  try {
    platform::create_folders(data_folder(report.root));
  } catch (const Error& error) {
    report.note_error("could not create the data folder: " + error.message());
  }
}

void note_tables_read(DataBuildReport& report, const MasterTables& master) {
  for (const auto& [name, rows] : master.tables_read) report.note_extracted(name, rows);
  // Without the text table there is nothing to count per category, so the categories are left out
  // rather than reported as 0.
  if (!master.text_data) return;
  for (const TextCategory category : kReportedTextCategories) {
    report.note_extracted(text_category_label(category), master_texts(master, category).size());
  }
}

void note_not_written(DataBuildReport& report, file::Name name, std::string_view reason) {
  report.note_error(fmt::format("{} not written: {}", name, reason));
}

void build_report_write(DataBuildReport& report, file::Name name, const DynValue& table) {
  try {
    report.write(name, table);
    // Counted after the write, so a file whose write throws gets an error line but no row count.
    report.note_extracted(name, table.size());
  } catch (const Error& error) {
    note_not_written(report, name, error.message());
  }
}

void write_table_exports(DataBuildReport& report, const MasterTables& master) {
  // These tables could not be read earlier. Each is reported under the file it would have filled,
  // so a table "abc" shows up as "abc.json not written".
  for (const auto& [name, reason] : master.extra_table_errors) {
    note_not_written(report, name + ".json", reason);
  }
  for (const SqliteTable& table : master.extra_tables) {
    DynArray rows;
    for (const SqliteRow row : table) rows.push_back(sqlite_row_to_json(row));
    // Unlike the account tables below, a table without rows is still written here, as an empty
    // array.
    build_report_write(report, table.name() + ".json", std::move(rows));
  }
}

void write_text_tables(DataBuildReport& report, const MasterTables& master) {
  // Each group runs only when its source table is there. A missing source therefore writes nothing
  // and adds no error line here.
  if (master.text_data) {
    build_report_write(report, file::kCharaNames, chara_names_build(master));
    build_report_write(report, file::kEventNames, text_index_build(master));
  }
  if (master_table_get(master, "single_mode_story_data")) {
    build_report_write(report, file::kEventTables, event_tables_build(master));
  }
}

// A table that comes out empty leaves the file of an earlier build in place.
void write_account_tables(DataBuildReport& report, const MasterTables& master) {
  // One row per file. A new table needs only its name and a builder of this signature, and the
  // loop gives it the same handling of errors and empty results.
  constexpr std::pair<file::Name, DynObject (*)(const MasterTables&)> kTables[] = {
      {file::kSupportCardChara, support_card_chara_build},
      {file::kItemCatalog, item_catalog_build},
      {file::kSupportCardGrowth, support_card_growth_build},
      {file::kSupportCardEffects, support_card_effects_build},
      {file::kTraineeVouchers, trainee_vouchers_build},
      {file::kCardTitles, card_titles_build},
      {file::kCardTalentUpgrade, card_talent_upgrade_build},
      {file::kResultCodes, result_codes_build},
  };
  for (const auto& [name, build] : kTables) {
    // The builder needs this try of its own, because build_report_write catches only what happens
    // during the write. One failing builder then costs one file and the loop continues.
    try {
      DynObject table = build(master);
      if (!table.empty()) build_report_write(report, name, std::move(table));
    } catch (const Error& error) {
      note_not_written(report, name, error.message());
    }
  }
}

// Needs at least one error in the report, since front() on an empty vector is undefined. Both
// callers ensure it: one notes the refusal just before, the other tests the list. "detail" is
// copied from the first error before the list is moved out.
DataBuildResult failed_build(DataBuildReport report, DynObject status) {
  status.set("success", false);
  status.set("detail", report.errors.front());
  return {.errors = std::move(report.errors), .status = std::move(status)};
}

}  // namespace

DataBuildResult data_folder_build(const Path& base, const MasterTables& master, DynObject status) {
  DataBuildReport report{.root = base};
  if (is_japanese(master)) {
    report.note_error(std::string(kJapaneseRefusal));
    return failed_build(std::move(report), std::move(status));
  }

  create_data_folder(report);
  note_tables_read(report, master);
  write_table_exports(report, master);
  write_text_tables(report, master);
  write_account_tables(report, master);
  DynArray dashboard_files = dashboard_data_files(report, master);
  DynArray planner_tables = race_planner_tables(report, master);
  // Must follow all the writing steps, as each can raise files_written. With 3 files written and 5
  // errors the build succeeds and still returns the 5 errors; with none written and 1 error it
  // fails.
  if (report.files_written == 0 && !report.errors.empty()) {
    return failed_build(std::move(report), std::move(status));
  }

  status.set("success", true);
  status.set("extracted", std::move(report.extracted));
  status.set("skipped", master.missing_tables);
  status.set("legacy",
             DynObject{{"generated", std::move(dashboard_files)}, {"preserved", DynArray{}}});
  status.set("core", std::move(planner_tables));
  return {.errors = std::move(report.errors), .status = std::move(status)};
}

}  // namespace velmor::data
