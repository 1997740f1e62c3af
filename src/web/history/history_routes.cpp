/*
 * Answers requests for what was played, drawing on the recorded runs, the current session's store
 * and the trace file of the current run. The handlers only read: they fetch the data, let the
 * services or the store shape it, and add the reply's common fields. Query parameters bound how
 * much comes back.
 */
#include "web/history/history_routes.h"

#include <algorithm>

#include "career/runner/run_state.h"
#include "core/files/files.h"
#include "core/json/json.h"
#include "core/time/clock.h"
#include "core/value/value.h"
#include "services/history/career_statistics.h"
#include "services/history/history_view.h"
#include "services/history/play_sessions.h"
#include "services/history/run_history.h"
#include "web/routing/route_table.h"

namespace velmor::web {
namespace {

using Context = HistoryRoutesContext;

// The fallback serves for a limit of 0 or none; the other field caps what a client may ask for.
struct LimitRule {
  i64 fallback;
  i64 most;
};

constexpr i64 kDefaultHistoryRows = 1000;
constexpr LimitRule kSessionsLimit{.fallback = 20, .most = 100};
constexpr LimitRule kTraceLimit{.fallback = 50, .most = 500};

// A limit of 0 counts as none given.
size_t limit_query_param(const RouteCall& call, LimitRule rule) {
  const i64 limit = call.parameters({{"limit", kInt, 0}}).integer("limit");
  // For sessions, 0 gives 20, 500 gives 100 and -3 gives 1. The lower bound also keeps a negative
  // number from turning into a huge size_t.
  return static_cast<size_t>(limit == 0 ? rule.fallback : std::clamp<i64>(limit, 1, rule.most));
}

DynObject get_run_history(const Context& context, const RouteCall& call) {
  const i64 limit = call.parameters({{"limit", kInt, kDefaultHistoryRows}}).integer("limit");
  return services::run_history_view(context.history.career_runs_read(), limit, context.clock.now());
}

DynValue career_stats_worker(const Context& context) {
  return services::career_statistics(context.history.career_runs_read());
}

DynValue get_bot_records(const Context& context, const RouteCall& call) {
  const DynValue card_id = call.query_text("card_id");
  // Both snapshots come from this one session, even if the current session changes in between.
  const auto session = context.run_state.session();
  DynValue reply = session->store.records_snapshot(card_id);
  reply.set("success", true);
  reply.set("session", session->store.session_snapshot(context.clock.now()));
  return reply;
}

DynObject get_career_sessions(const Context& context, const RouteCall& call) {
  const size_t count = limit_query_param(call, kSessionsLimit);
  DynValue statistics = context.run_state.session()->store.session_snapshot(context.clock.now());
  // The window bounds how many records are read; the client's count only goes to the row builder.
  const DynArray records = context.history.career_runs_read(services::kSessionRecordWindow);
  DynObject reply{{"success", true}};
  reply.update(services::career_sessions_rows(std::move(statistics), records, count));
  return reply;
}

// The career may be writing the last line just now; like any other that is no JSON, it is left out.
DynArray last_json_lines(const Path& path, size_t count) {
  // A file that cannot be read counts as empty and gives no rows. The lines are views, so this
  // text must outlive the loop.
  const std::string text = attempt([&] { return read_file_bytes(path); }).value_or("");
  const std::vector<std::string_view> lines = py_splitlines(py_strip(text));
  DynArray rows;
  // With 120 lines and a count of 50 this starts at 70. Without the min, a shorter file would wrap
  // below zero. Lines left out still use up the count.
  for (size_t i = lines.size() - std::min(count, lines.size()); i < lines.size(); ++i) {
    if (auto row = try_json_loads(lines[i])) rows.push_back(std::move(*row));
  }
  return rows;
}

DynObject decision_trace_latest(const Context& context, const RouteCall& call) {
  const size_t count = limit_query_param(call, kTraceLimit);
  const DynValue run_id = context.run_state.get("run_id");
  // Having no run yet is a success with empty rows, not an error.
  if (!run_id.truthy()) return {{"success", true}, {"run_id", nullptr}, {"rows", DynArray{}}};
  const Path trace = context.run_files.run_file_path(career::RunFileKind::Trace, py_str(run_id));
  return {{"success", true}, {"run_id", run_id}, {"rows", last_json_lines(trace, count)}};
}

}  // namespace

// The context holds references, so the history, run state and clock must outlive the registered
// routes.
void add_history_routes(RouteTable& table, HistoryRoutesContext context) {
  table.add(Dialect::Core, context,
            {ROUTE(GET, "/api/run-history", get_run_history),
             ROUTE(GET, "/api/bot/records", get_bot_records)});
  table.add(Dialect::Career, context,
            {ROUTE(GET, "/api/career/sessions", get_career_sessions),
             ROUTE(GET, "/api/career/decision-trace/latest", decision_trace_latest)});
  table.add(Dialect::Data, context, {ROUTE(GET, "/api/stats/careers", career_stats_worker)});
}

}  // namespace velmor::web
