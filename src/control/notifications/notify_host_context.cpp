/*
 * Answers the questions the report code has about the application, using the sources it was given.
 * Settings, session times and stored careers are fetched anew on each call, so a report shows the
 * state at that moment. The embed fields and the run rows both start from the session clock's
 * start time.
 */
#include "control/notifications/notify_host_context.h"

#include "core/settings/setting_values.h"
#include "core/time/clock.h"
#include "core/time/date_time.h"
#include "core/time/time_parse.h"
#include "game/api/error_help.h"
#include "services/notifications/stored_webhooks.h"

namespace velmor::control {
namespace {

// Limits the read before the rows are filtered by time, so careers from earlier sessions count
// towards it too.
constexpr size_t kSessionRecordsRead = 1000;

}  // namespace

services::WebhookSettingsValues NotifyHostContext::webhook_settings() const {
  return services::stored_webhook_settings(*sources_.settings.snapshot(), sources_.sealer);
}

std::optional<Path> NotifyHostContext::webhook_logo_path() const {
  const Path logo = sources_.public_folder / "webhook-logo.png";
  std::error_code failure;
  // The overloads with an error code report a file system failure without throwing, and a failure
  // here means no logo.
  if (!std::filesystem::is_regular_file(logo, failure)) return std::nullopt;
  Path resolved = std::filesystem::canonical(logo, failure);
  return failure ? std::nullopt : std::optional<Path>(std::move(resolved));
}

std::string NotifyHostContext::redact_text(std::string_view text) const {
  // Without an identities source the text is still masked, with the default options.
  return services::anonymise_text(
      text, sources_.identities ? sources_.identities() : services::AnonymiseOptions{});
}

std::string NotifyHostContext::explain_api_error(std::string_view text) const {
  return game::api_error_explain(text);
}

DynArray NotifyHostContext::session_embed_fields(bool ended) const {
  const SessionTimes times = sources_.session.times();
  const double now = sources_.clock.now();
  const auto stamp = [](std::optional<double> instant) {
    return instant && *instant != 0 ? timestamp_local_text(*instant) : std::string("—");
  };
  // A missing or zero end counts as now, so a start of 1000 and a clock at 4600 give a runtime of
  // 3600 seconds. Without a start the runtime is 0.
  const double end = times.ended_at.value_or(0) != 0 ? *times.ended_at : now;
  const double runtime = times.started_at.value_or(0) != 0 ? end - *times.started_at : 0;
  return {
      DynObject{{"name", "Session Start"}, {"value", stamp(times.started_at)}, {"inline", true}},
      DynObject{{"name", "Session Runtime"},
                {"value", seconds_hms_text(static_cast<i64>(runtime))},
                {"inline", true}},
      DynObject{{"name", "Session End"},
                {"value", ended ? stamp(end) : std::string("in progress")},
                {"inline", true}}};
}

void NotifyHostContext::mark_session_end() { sources_.session.session_end_stamp(); }

DynArray NotifyHostContext::session_run_rows(bool) const {
  const std::optional<double> started = sources_.session.times().started_at;
  if (!started) return {};
  // The start is put in the stamp pattern because it is compared with ts as text, which relies on
  // both having the same form and on later times sorting later.
  const std::string since = format_time(utc_time_of(*started), kUtcStampPattern);
  DynArray rows;
  // A history that can't be read gives no rows and does not fail the report.
  const auto records =
      attempt([&] { return sources_.history.career_runs_read(kSessionRecordsRead); });
  for (const DynValue& record : records.value_or(DynArray{})) {
    if (record["ts"].is_string() && record["ts"].text() >= since) rows.push_back(record);
  }
  return rows;
}

}  // namespace velmor::control
