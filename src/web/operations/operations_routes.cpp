#include "web/operations/operations_routes.h"

#include <algorithm>

#include "services/diagnostics/changelog.h"
#include "services/diagnostics/log_reading.h"
#include "services/help/error_help.h"
#include "web/routing/route_table.h"

namespace velmor::web {
namespace {

constexpr i64 kDefaultChangelogSections = 8;
constexpr i64 kMaxChangelogSections = 40;

struct Operations : OperationsRoutesContext {
  explicit Operations(OperationsRoutesContext context)
      : OperationsRoutesContext(std::move(context)), changelog(program_folder) {}

  services::Changelog changelog;
  // Built at the first request, by when the data folder has been filled.
  Guarded<DynValue> help;
};

DynObject get_health(const Operations& operations) {
  return {{"ok", true}, {"running", operations.career_running()}, {"version", operations.version}};
}

Reply get_error_help(Operations& operations) {
  auto help = operations.help.lock();
  if (help->is_null()) {
    *help = services::error_help_build(data::result_codes_load(operations.program_folder));
  }
  return *help;
}

DynObject get_changelog(Operations& operations, const RouteCall& call) {
  const i64 limit = call.parameters({{"limit", kInt, kDefaultChangelogSections}}).integer("limit");
  const i64 count =
      limit == 0 ? kDefaultChangelogSections : std::clamp<i64>(limit, 1, kMaxChangelogSections);
  const auto sections = operations.changelog.newest(static_cast<size_t>(count));
  return {{"success", sections.has_value()},
          {"sections", sections ? DynValue(*sections) : DynArray{}}};
}

DynValue tail_logs(const Operations& operations, const RouteCall& call) {
  const Fields query = call.parameters({{"lines", kInt, 200}});
  return services::log_tail(operations.debug_log, query.integer("lines"));
}

DynValue stream_logs(const Operations& operations, const RouteCall& call) {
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

}  // namespace

void add_operations_routes(RouteTable& table, OperationsRoutesContext context) {
  table.add_shared(Dialect::Core, std::make_shared<Operations>(std::move(context)),
                   {
                       ROUTE(GET, "/api/health", get_health),
                       ROUTE(GET, "/api/help/errors", get_error_help),
                       ROUTE(GET, "/api/changelog", get_changelog),
                       ROUTE(GET, "/api/logs/tail", tail_logs),
                       ROUTE(GET, "/api/logs/stream", stream_logs),
                   });
}

}  // namespace velmor::web
