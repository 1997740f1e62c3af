/*
 * Answers the report code's questions from the bot's live state: the session clock, the run state,
 * the settings, the accounts and the recorder's history. Most methods read a copy or snapshot and
 * shape it for display, with a fallback text or an empty result where a value is missing. Three
 * methods change something: one stamps the session's end, one files a career and keeps the day's
 * fans it gets back, and one writes the last sent time to the report state file.
 */
#include "control/session/report_context.h"

#include <fmt/core.h>

#include <cmath>
#include <limits>
#include <set>

#include "accounts/home/card_names.h"
#include "career/start/start_context.h"
#include "career/state/scenario.h"
#include "control/bot_control.h"
#include "core/files/files.h"
#include "core/json/json.h"
#include "core/settings/setting_values.h"
#include "core/time/date_time.h"
#include "core/value/value.h"
#include "core/version.h"
#include "data/files/file_names.h"
#include "data/lookup/game_data_lookup.h"
#include "game/api/error_help.h"
#include "platform/files.h"
#include "services/diagnostics/anonymiser.h"
#include "services/history/play_sessions.h"
#include "services/notifications/stored_webhooks.h"
#include "services/reports/report_catalog.h"

namespace velmor::control {
namespace {

constexpr size_t kRecentRunsDefault = 200;
constexpr std::string_view kNoTime = "—";

// An absent time, a time of 0 and a time that formats to nothing all show as the dash.
std::string local_text(const std::optional<double>& instant) {
  if (!instant || *instant == 0) return std::string(kNoTime);
  const std::string text = strftime_format(*instant);
  return text.empty() ? std::string(kNoTime) : text;
}

// From the start to the end when there is one, else to now.
double runtime_of(const SessionTimes& times, double now) {
  if (!times.started_at || *times.started_at == 0) return 0;
  // An end of 0 counts as no end, so a session still running is measured up to now. Started at 100
  // with now at 160, it gives 60.
  const double end = times.ended_at && *times.ended_at != 0 ? *times.ended_at : now;
  return end - *times.started_at;
}

// Rounds down to whole seconds, so 59.9 shows as 59.
std::string hms_text(double seconds) { return seconds_hms_text(DynValue(std::floor(seconds))); }

}  // namespace

ReportContext::ReportContext(BotControl& bot, ReportContextSources sources)
    : bot_(bot), sources_(std::move(sources)) {}

std::string ReportContext::profile_name() const { return bot_.recorder.profile_name(); }

services::WebhookSettingsValues ReportContext::webhook_settings() const {
  return services::stored_webhook_settings(*bot_.context.settings.snapshot(), sources_.sealer);
}

std::string ReportContext::program_version() const { return std::string(kProgramVersion); }

std::optional<Path> ReportContext::webhook_logo_path() const {
  const Path logo = bot_.context.game_data.base_folder() / "public" / "webhook-logo.png";
  // The check comes first because canonical fails on a path that doesn't exist. With no logo file
  // the answer is empty.
  if (!platform::file_info(logo)) return std::nullopt;
  return attempt([&] { return std::filesystem::canonical(logo); });
}

std::string ReportContext::redact_text(std::string_view text) const {
  services::AnonymiseOptions options =
      sources_.identities ? sources_.identities() : services::AnonymiseOptions{};
  // A set, so an id that is both the seat's and the live session's, or already among the given
  // identities, is listed once.
  std::set<std::string> ids(options.viewer_ids.begin(), options.viewer_ids.end());
  const accounts::GameAccountStore& store = bot_.context.accounts.store;
  // A seat id that can't be read becomes 0, and 0 means there is none to mask. Without this a
  // failed read would stop the whole text from being redacted.
  if (const i64 seat = attempt([&] { return store.seat_viewer_id_read(); }).value_or(0)) {
    ids.insert(std::to_string(seat));
  }
  if (const i64 live = bot_.context.accounts.game.client.published_viewer_id(); live != 0) {
    ids.insert(std::to_string(live));
  }
  options.viewer_ids.assign(ids.begin(), ids.end());
  return services::anonymise_text(text, options);
}

std::string ReportContext::explain_api_error(std::string_view text) const {
  return game::api_error_explain(text);
}

DynArray ReportContext::session_embed_fields(bool ended) const {
  const SessionTimes times = bot_.session.times();
  const double now = bot_.context.clock.now();
  const auto field = [](std::string_view name, std::string value) {
    return DynValue(DynObject{{"name", name}, {"value", std::move(value)}, {"inline", true}});
  };
  // Used only when the caller says the session has ended. If no end was stamped, the present
  // moment is shown, so mark_session_end should come first for the true end to appear.
  const double end = times.ended_at && *times.ended_at != 0 ? *times.ended_at : now;
  return {field("Session Start", local_text(times.started_at)),
          field("Session Runtime", hms_text(runtime_of(times, now))),
          field("Session End", ended ? local_text(end) : "in progress")};
}

void ReportContext::mark_session_end() { bot_.session.session_end_stamp(); }

// Joins the session's statistics with the recent history. An Error from either gives no rows, so
// the rest of a report can still be made.
DynArray ReportContext::session_run_rows(bool) const {
  try {
    const DynValue statistics =
        bot_.run_state.session()->store.session_snapshot(bot_.context.clock.now());
    return services::session_runs_rows(
        statistics, bot_.recorder.history().career_runs_read(services::kSessionRecordWindow));
  } catch (const Error&) {
    return {};
  }
}

DynValue ReportContext::run_request_snapshot() const {
  const career::StartNote note = bot_.context.note.copy();
  DynValue record = note.run_info.is_object() ? note.run_info : DynValue(DynObject{});
  // The start record only fills a gap: a scenario_id already in the run info wins. Run info that
  // is no object is replaced by an empty one first.
  if (!record.contains("scenario_id") && note.start_record.contains("scenario_id")) {
    record.set("scenario_id", note.start_record["scenario_id"]);
  }
  return record;
}

std::vector<std::string> ReportContext::refused_skills() const {
  std::vector<std::string> names;
  const DynValue refused = bot_.run_state.get("skills_refused");
  for (const DynValue& name : refused.items()) {
    // Entries that are not text are dropped.
    if (name.is_string()) names.push_back(name.text());
  }
  return names;
}

DynValue ReportContext::factor_details(const DynValue& factor_ids, const DynValue&) const {
  const data::GameDataLookup lookup = bot_.context.accounts.lookup();
  DynArray details;
  for (const DynValue& id : py_list(factor_ids)) {
    // The id is made a whole number before it becomes the text key of the lookup. Ids without an
    // entry are skipped, so the result can be shorter than the input and must not be matched to it
    // by position.
    const DynValue& info = lookup.factor_info(py_str(DynValue(py_int(id))));
    if (!info.is_object()) continue;
    details.push_back(DynObject{{"id", py_int(id)},
                                {"name", info["name"]},
                                {"stars", info["stars"]},
                                {"category", info["category"]}});
  }
  return details;
}

std::optional<std::string> ReportContext::rank_label_of(i128 score) const {
  // The score is wider than the history's label function takes. Without this check the cast would
  // wrap: 2^64 + 5 would be labelled as the score 5.
  if (score < std::numeric_limits<i64>::min() || score > std::numeric_limits<i64>::max()) {
    return std::nullopt;
  }
  return bot_.recorder.history().rank_label_of(static_cast<i64>(score));
}

std::string ReportContext::trainee_name(const DynValue& card_id) const {
  if (!card_id.truthy()) return "Unknown";
  const data::GameDataLookup lookup = bot_.context.accounts.lookup();
  const std::optional<DynValue> name = lookup.card_name(py_str(card_id));
  // A card without a name is shown by its id, so 1001 becomes "Card 1001".
  return name && name->truthy() ? py_str(*name) : "Card " + py_str(card_id);
}

DynValue ReportContext::discord_pings() const { return bot_.context.settings.get("discord_pings"); }

std::string ReportContext::discord_ping_user_id() const {
  return py_str_or_empty(bot_.context.settings.get("discord_ping_user_id"));
}

std::string ReportContext::scenario_display_name(const DynValue& scenario_id) const {
  return std::string(career::scenario_name_of(scenario_id).name);
}

std::optional<Path> ReportContext::base_folder() const {
  return bot_.context.game_data.base_folder();
}

// The optional is filled in every case. Before a start the pair holds the dash and the text for
// zero seconds.
std::optional<std::pair<std::string, std::string>> ReportContext::session_times() const {
  const SessionTimes times = bot_.session.times();
  const double now = bot_.context.clock.now();
  return std::pair{local_text(times.started_at), hms_text(runtime_of(times, now))};
}

// Keeps the recorder's answer for daily_fans_of, which ignores its argument and returns this
// value. It must therefore run before the fans are asked for. An empty answer replaces the earlier
// one, so an old count is not shown for a new career.
void ReportContext::persist_run_history(std::string_view preset, const DynValue& status) {
  const std::optional<i64> fans =
      bot_.recorder.record({.preset_name = std::string(preset), .status = status});
  daily_fans_.store(fans);
}

std::optional<i64> ReportContext::daily_fans_of(const DynValue&) const {
  return daily_fans_.copy();
}

DynValue ReportContext::session_entry(std::string_view preset, const DynValue& status) const {
  // The scores and the trainee come from the career summary, the run's id and times from the
  // status itself. The two fan values have different sources: fans from the summary, last_fans
  // from the status.
  const DynValue& summary = status["career_summary"];
  return DynObject{{"preset", preset},
                   {"rank_score", summary["rank_score"]},
                   {"card_id", summary["card_id"]},
                   {"fans", summary["fans"]},
                   {"last_fans", status["last_fans"]},
                   {"run_id", status["run_id"]},
                   {"total_run_time", status["total_run_time"]},
                   {"career_seconds", status["career_seconds"]},
                   {"trained_chara_id", summary["trained_chara_id"]}};
}

DynArray ReportContext::recent_runs(std::optional<size_t> limit) const {
  return bot_.recorder.history().career_runs_read(limit.value_or(kRecentRunsDefault));
}

Path ReportContext::report_state_path() const {
  return bot_.context.runtime_folder / data::file::kReportState;
}

std::optional<DynValue> ReportContext::last_sent() const {
  const auto document = services::read_json_file_or_none(report_state_path());
  // A missing key gives no answer, while a key stored as null gives an answer that holds null.
  if (!document || !document->contains("last_sent")) return std::nullopt;
  return (*document)["last_sent"];
}

void ReportContext::set_last_sent(double now) {
  auto document = services::read_json_file_or_none(report_state_path());
  // The other keys of the file are carried over. A file that is missing or holds no object starts
  // again from an empty one.
  DynValue state = document && document->is_object() ? *document : DynValue(DynObject{});
  // JSON has no form for infinity or NaN, so such a time is stored as an empty value.
  state.set("last_sent", std::isfinite(now) ? DynValue(now) : DynValue());
  write_file_atomic(report_state_path(), json_dumps(state, kJsonSpaced));
}

}  // namespace velmor::control
