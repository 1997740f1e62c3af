/*
 * Answers the requests about the program's own condition: health, error help, changelog, debug log
 * and support diagnostics. One Operations object is shared by the handlers and holds the context
 * given at start, the changelog, the cached help and the lock for the archive. Handlers read the
 * query, fill gaps left by optional callbacks, and leave the real work to the services. The
 * summary and the archive both start from the same inventory(), while the archive and the log
 * export both take the account names from identities().
 */
#include "web/operations/operations_routes.h"

#include <algorithm>
#include <mutex>

#include "core/log/log.h"
#include "core/text/unicode.h"
#include "core/time/clock.h"
#include "core/time/date_time.h"
#include "core/value/value.h"
#include "platform/system.h"
#include "services/diagnostics/changelog.h"
#include "services/diagnostics/diagnostics_bundle.h"
#include "services/diagnostics/log_export.h"
#include "services/diagnostics/log_reading.h"
#include "services/help/error_help.h"
#include "web/routing/route_table.h"
#include "web/static_files/file_reply.h"

namespace velmor::web {
namespace {

constexpr i64 kDefaultChangelogSections = 8;
constexpr i64 kMaxChangelogSections = 40;

constexpr Logger kLog("operations_routes");

// __VERSION__ is the compiler's own version text. Being a string literal, it is joined to the
// prefix at compile time, which is why this can be constexpr.
constexpr std::string_view kRuntimeDescription = "C++20, " __VERSION__;

struct Operations : OperationsRoutesContext {
  // The base is built before the members, so program_folder already holds the moved-in path when
  // changelog is made from it.
  explicit Operations(OperationsRoutesContext context)
      : OperationsRoutesContext(std::move(context)), changelog(program_folder) {}

  services::Changelog changelog;
  // Built at the first request, by when the data folder has been filled.
  Guarded<DynValue> help;
  // One diagnostics archive at a time: each request writes and sends the same file.
  std::mutex bundle;

  // Uses the context's clock when one is given and otherwise a single system clock shared by all
  // calls. A time before the epoch is raised to zero, so -5 becomes 0 and callers never see a
  // negative moment.
  double now() const {
    static const SystemClock system_clock;
    return std::max((wall_clock != nullptr ? *wall_clock : system_clock).now(), 0.0);
  }

  services::DiagnosticsInventory inventory() const {
    // Read once, so that the number and the ISO text in the inventory name the same instant.
    const double moment = now();
    return {
        .generated_at = moment,
        .generated_iso = iso_local_text(local_time_of(moment)),
        .python = std::string(kRuntimeDescription),
        .platform = platform::system_description(),
        .ai_datasets = ai_dataset_status
                           ? ai_dataset_status()
                           : DynValue(DynObject{{"available", false},
                                                {"error", "the learned engines are not set up"}})};
  }

  // Calling an empty std::function throws, so a context without this callback yields empty lists
  // instead.
  KnownIdentities identities() const {
    return known_identities ? known_identities() : KnownIdentities{};
  }
};

// career_running is called without a test, unlike the optional callbacks, so the context must
// supply it.
DynObject get_health(const Operations& operations) {
  return {{"ok", true}, {"running", operations.career_running()}, {"version", operations.version}};
}

Reply get_error_help(Operations& operations) {
  // The lock is held through both the build and the copy into the reply, so two first requests
  // cannot build the help twice. If the build throws, the value stays null and the next request
  // tries again. Once built it is kept for the life of the shared object, so later changes to the
  // result codes do not show.
  auto help = operations.help.lock();
  if (help->is_null()) {
    *help = services::error_help_build(data::result_codes_load(operations.program_folder));
  }
  return *help;
}

DynObject get_changelog(Operations& operations, const RouteCall& call) {
  const i64 limit = call.parameters({{"limit", kInt, kDefaultChangelogSections}}).integer("limit");
  // Zero means the default and has to be tested before the clamp, which would turn it into 1. So 0
  // gives 8 sections, -3 gives 1 and 100 gives 40.
  const i64 count =
      limit == 0 ? kDefaultChangelogSections : std::clamp<i64>(limit, 1, kMaxChangelogSections);
  // When the changelog gives no sections, the reply still has an empty list beside "success":
  // false, so its shape does not change.
  const auto sections = operations.changelog.newest(static_cast<size_t>(count));
  return {{"success", sections.has_value()},
          {"sections", sections ? DynValue(*sections) : DynArray{}}};
}

DynValue tail_logs(const Operations& operations, const RouteCall& call) {
  const Fields query = call.parameters({{"lines", kInt, 200}});
  return services::log_tail(operations.debug_log, query.integer("lines"));
}

DynValue stream_logs(const Operations& operations, const RouteCall& call) {
  // The query defaults come from a default-built LogPageQuery, so the route follows the service if
  // those are changed there.
  constexpr services::LogPageQuery kDefaults;
  const Fields query = call.parameters({{"cursor", kInt, kDefaults.cursor},
                                        {"seq", kInt, kDefaults.seq},
                                        {"limit", kInt, kDefaults.limit},
                                        {"back", kInt, kDefaults.back}});
  return services::log_page(operations.debug_log, {.cursor = query.integer("cursor"),
                                                   .seq = query.integer("seq"),
                                                   .limit = query.integer("limit"),
                                                   .back = query.integer("back")});
}

DynObject diagnostics_summary(const Operations& operations) {
  const DynValue status = operations.run_status ? operations.run_status() : DynValue();
  // Both arms of the conditional are DynValue, so it yields a temporary, and binding it to a const
  // reference keeps it alive to the end of the function. A status that is empty or null becomes an
  // empty object, which lets the lookups below run without a career.
  const DynValue& facts = status.truthy() ? status : DynValue(DynObject{});
  const DynValue record = services::diagnostics_record_build(
      operations.runtime_folder, operations.inventory(),
      DynObject{{"last_error", py_dict_get(facts, "error")},
                {"observability_error", py_dict_get(facts, "observability_error")},
                {"profile", operations.profile_name}});
  return {{"success", true},
          {"summary", services::diag_inventory(record, operations.home_dir)},
          {"data", record}};
}

// Turns an Error from building the summary into a logged warning and an internal error reply.
// Exceptions of other types pass through.
Reply get_diagnostics_summary(const Operations& operations) {
  try {
    return diagnostics_summary(operations);
  } catch (const Error& error) {
    kLog.warn("ops route failed: {}", error.message());
    return internal_error_reply();
  }
}

Reply make_diagnostics_bundle(Operations& operations, const RouteCall& call) {
  // Taken before the file is written and held until the reply has been made from it, so a second
  // request cannot rewrite the archive in between.
  const std::lock_guard lock(operations.bundle);
  const Path path = operations.runtime_folder / services::kDiagnosticsBundleFile;
  KnownIdentities identities = operations.identities();
  DynValue settings = operations.settings ? operations.settings() : DynValue();
  // The archive is given an object in every case; a missing callback or a value of another type
  // becomes an empty one.
  if (!settings.is_object()) settings = DynObject{};
  try {
    services::diag_bundle_zip(path, operations.runtime_folder, operations.inventory(),
                              {.viewer_ids = std::move(identities.viewer_ids),
                               .steam_logins = std::move(identities.steam_logins),
                               .settings_value = std::move(settings),
                               .home_dir = operations.home_dir,
                               .debug_log = operations.debug_log});
  } catch (const Error& error) {
    kLog.warn("diagnostics bundle failed: {}", error.message());
    return internal_error_reply();
  }
  // The request is passed along so that the file reply can take its range into account.
  return serve_file_ranged(
      path, call.request(),
      {.content_type = "application/zip", .download_name = "velmor-diagnostics.zip"});
}

Reply export_logs(const Operations& operations) {
  KnownIdentities identities = operations.identities();
  const services::LogExport exported =
      services::log_export_build({.debug_log = operations.debug_log,
                                  .version = operations.version,
                                  .app_root = utf8_lossy(operations.program_folder.string()),
                                  .home_dir = operations.home_dir,
                                  .viewer_ids = std::move(identities.viewer_ids),
                                  .steam_logins = std::move(identities.steam_logins)},
                                 operations.now());
  // The export is sent from memory, under the file name the service chose; the attachment header
  // makes a browser save it rather than show it.
  return Reply(200, "text/plain; charset=utf-8", exported.text)
      .with_header("content-disposition",
                   fmt::format("attachment; filename=\"{}\"", exported.file_name));
}

}  // namespace

void add_operations_routes(RouteTable& table, OperationsRoutesContext context) {
  // The table shares ownership of one Operations object, so the help cache and the archive lock
  // work across requests, not per request.
  table.add_shared(Dialect::Core, std::make_shared<Operations>(std::move(context)),
                   {
                       ROUTE(GET, "/api/health", get_health),
                       ROUTE(GET, "/api/help/errors", get_error_help),
                       ROUTE(GET, "/api/changelog", get_changelog),
                       ROUTE(GET, "/api/logs/tail", tail_logs),
                       ROUTE(GET, "/api/logs/stream", stream_logs),
                       ROUTE(GET, "/api/logs/export", export_logs),
                       ROUTE(GET, "/api/diagnostics/summary", get_diagnostics_summary),
                       ROUTE(POST, "/api/diagnostics/bundle", make_diagnostics_bundle),
                   });
}

}  // namespace velmor::web
