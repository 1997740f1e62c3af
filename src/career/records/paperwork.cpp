/*
 * Does the file work of an ended career on a background thread: it adds the captured calls to the
 * log, appends a results row if there is an outcome, and, when asked, writes the report, compacts
 * it and copies it as the latest log. One mutex covers the writing, so careers that end close
 * together take turns in the folder. The results row and the report catch their errors separately,
 * so losing one does not cost the other.
 */
#include "career/records/paperwork.h"

#include "career/records/log_compaction.h"
#include "career/records/run_files.h"
#include "career/runner/runner_log.h"
#include "core/files/files.h"
#include "core/time/clock.h"
#include "data/files/file_names.h"

namespace velmor::career {
namespace {

void log_report_failure(const Error& error) {
  kRunnerLog.error("failed to write/export report: {}", error.what());
}

// The full report is already on disk at this point, so an error here costs only the space that
// would have been saved.
CompactionStats compact_if_possible(const Path& path, double now) {
  try {
    return career_log_compact(path, now);
  } catch (const Error& error) {
    kRunnerLog.debug("career log compaction skipped for {}: {}", path.string(), error.what());
    return {};
  }
}

}  // namespace

PaperworkLauncher::PaperworkLauncher(const Path& runtime_folder, Clock& clock)
    : folder_(runtime_folder / data::file::kBotLogsFolder), clock_(clock) {}

void PaperworkLauncher::start(EndedCareer career) {
  try {
    // The catch below sees a failure to start the thread; errors of the work itself are caught
    // inside career_paperwork.
    threads_.start("career-paperwork", [this, career = std::move(career)]() mutable {
      career_paperwork(std::move(career));
    });
  } catch (const Error& error) {
    log_report_failure(error);
  }
}

void PaperworkLauncher::career_paperwork(EndedCareer career) {
  for (DynValue& call : career.api_calls) career.log.add_api_call(std::move(call));

  const std::scoped_lock lock(folder_in_use_);
  // The row has to be taken before the report, because into_document consumes the log.
  if (career.log.has_outcome()) append_results_row(career);
  if (!career.save_report) return;
  try {
    write_report(std::move(career.log).into_document());
  } catch (const Error& error) {
    log_report_failure(error);
  }
}

void PaperworkLauncher::append_results_row(const EndedCareer& career) const {
  try {
    json_line_append(folder_ / data::file::kCareerResults, career.log.results_row(career.run_id));
  } catch (const Error& error) {
    kRunnerLog.debug("career results row not appended: {}", error.what());
  }
}

void PaperworkLauncher::write_report(const DynValue& document) const {
  const Path report =
      folder_ / format_time(local_time_of(clock_.now()), "career_log_%Y%m%d_%H%M%S.json");
  write_json_file(report, document, {.indent = 2});
  kRunnerLog.info("career report written: {}", report.string());

  // The clock is read again after the write, because career_log_compact leaves alone a file
  // modified later than the `now` it is given.
  const CompactionStats stats = compact_if_possible(report, clock_.now());
  if (stats.rows_dropped > 0) {
    kRunnerLog.info("career log compacted: -{} roster rows, {} -> {} bytes", stats.rows_dropped,
                    stats.bytes_before, stats.bytes_after);
  }

  // Copied last, so that the work of compacting is done only once.
  try {
    platform::copy_file(report, folder_ / data::file::kLatestCareerLog);
  } catch (const Error& error) {
    kRunnerLog.debug("latest career log copy failed: {}", error.what());
  }
}

}  // namespace velmor::career
