// The report that the career loop has stopped: why, what it did last, and how the session went.
#include <fmt/core.h>

#include "core/text/numbers.h"
#include "core/text/text.h"
#include "core/value/value.h"
#include "services/notifications/notifier.h"

namespace velmor::services {
namespace {

constexpr u64 kRed = 0xFF0000;
constexpr i64 kRecentEntries = 8;
constexpr size_t kReasonLength = 1000;
// Bounds the header and the logs together, in characters. The truncation notice and the closing
// fence come on top of it.
constexpr size_t kDescriptionBudget = 4076;
constexpr std::string_view kFence = "```";
constexpr std::string_view kTruncated = "...(truncated)\n";
constexpr std::string_view kLogo = "attachment://webhook-logo.png";

// status.get("log", [])[-8:], as the script language takes it.
DynArray recent_entries(const DynValue& status) {
  if (!status.is_object()) throw py_attribute_error(status, "get");
  const DynValue* log = status.find("log");
  if (!log) return {};
  // A missing log is simply empty, but a log of the wrong kind throws, and so does one stored as
  // null.
  if (log->is_object()) throw key_error("slice(-8, None, None)");
  if (!log->is_array() && !log->is_string()) {
    throw type_error(fmt::format("'{}' object is not subscriptable", log->type_name()));
  }
  // Text is split into its characters here, which recent_log_text then rejects as no objects, so
  // only an empty string gets through.
  const DynArray entries = py_list(*log);
  // Eleven entries give 3, which keeps the last eight. The comparison comes first because the
  // unsigned subtraction would wrap round with fewer than eight.
  const size_t from = entries.size() > kRecentEntries ? entries.size() - kRecentEntries : 0;
  return {entries.begin() + static_cast<std::ptrdiff_t>(from), entries.end()};
}

std::string member_text(const DynValue& entry, std::string_view key, const DynValue& fallback) {
  const DynValue* value = entry.find(key);
  // The fallback stands in for a missing member only; a stored null is itself turned into text.
  return py_str(value ? *value : fallback);
}

std::string recent_log_text(const DynValue& status) {
  std::vector<std::string> lines;
  for (const DynValue& entry : recent_entries(status)) {
    if (!entry.is_object()) throw py_attribute_error(entry, "get");
    lines.push_back(fmt::format("[{}] Turn {} | {}: {}", member_text(entry, "time", ""),
                                member_text(entry, "turn", 0), member_text(entry, "action", ""),
                                member_text(entry, "detail", "")));
  }
  return lines.empty() ? "No recent logs." : join(lines, "\n");
}

std::string description_of(std::string reason, std::string logs) {
  if (char_count(reason) > kReasonLength) {
    // A reason of 1200 characters keeps its first 997 and gets three dots, so it ends at exactly
    // 1000.
    reason = std::string(py_str_prefix(reason, kReasonLength - 3)) + "...";
  }
  const std::string header =
      fmt::format("**Reason:** {}\n\n**Last Logs:**\n{}ini\n", reason, kFence);
  const size_t header_length = char_count(header);
  // The fixed parts of the header take 36 characters, so a reason of 1000 leaves 4076 - 1036 =
  // 3040 for the logs. The test keeps the unsigned difference from wrapping round.
  const size_t budget = header_length < kDescriptionBudget ? kDescriptionBudget - header_length : 0;
  if (char_count(logs) > budget) {
    logs = std::string(kTruncated) + std::string(py_str_tail(logs, budget));
  }
  return header + logs + "\n" + std::string(kFence);
}

DynObject field(std::string_view name, std::string value) {
  return {{"name", name}, {"value", std::move(value)}, {"inline", true}};
}

// "Careers This Session" and, when one scored, "Best This Session".
void session_career_fields(const DynArray& careers, DynArray& fields) {
  if (careers.empty()) return;
  fields.emplace_back(field("Careers This Session", std::to_string(careers.size())));
  const DynValue* best = nullptr;
  i64 best_score = 0;
  for (const DynValue& career : careers) {
    if (!career.is_object()) throw py_attribute_error(career, "get");
    const DynValue& score_value = career["rank_score"];
    const i64 score = score_value.truthy() ? py_int(score_value) : 0;
    // The first career is taken whatever its score, so best is set before it is dereferenced
    // below. A later one has to score more, so a tie keeps the earlier.
    if (!best || score > best_score) {
      best = &career;
      best_score = score;
    }
  }
  const DynValue& score = (*best)["rank_score"];
  // A best run without a score means that none scored above zero, and the count then stands alone.
  if (!score.truthy()) return;
  fields.emplace_back(
      field("Best This Session",
            fmt::format("{} \u2014 {} ({})", py_str_or((*best)["trainee"], "?"),
                        py_str_or((*best)["grade"], "?"), with_thousands(py_int(score)))));
}

}  // namespace

void send_bot_stopped_report(Notifier& notifier, std::string_view reason, const DynValue& status) {
  ReportHooks& host = *notifier.host;
  host.mark_session_end();
  // The lock lives only until the end of this statement, so it isn't held while the report is put
  // together and sent.
  notifier.logged_skip_reasons.lock()->clear();

  // Redaction and escaping both come before description_of shortens the text, since a cut could
  // leave part of a value that redaction would no longer match. Escaping comes last, so fence
  // marks in a log entry don't end the code block around the logs.
  const std::string logs = fence_escape(host.redact_text(recent_log_text(status)));
  const std::string why = fence_escape(host.redact_text(host.explain_api_error(reason)));

  DynArray fields = host.session_embed_fields(true);
  // Appends to the host's own fields, so the career fields come after them in the message.
  session_career_fields(host.session_run_rows(false), fields);

  DynObject embed{{"title", "🛑 Bot Stopped"},
                  {"color", kRed},
                  {"description", description_of(why, logs)},
                  {"fields", std::move(fields)},
                  {"thumbnail", DynObject{{"url", kLogo}}},
                  {"footer", DynObject{{"text", "Velmor"}, {"icon_url", kLogo}}}};
  send_report_message(notifier, DynObject{{"embeds", DynArray{std::move(embed)}}}, true,
                      "bot_stopped");
}

}  // namespace velmor::services
