/*
 * Builds two chat notices and hands both to send_report_message under the same event name. One is
 * plain text; the other is an embed with the reason a career was dropped and the tail of its log.
 * The message text, the reason and the log lines go through the host's redaction first, and the
 * embed then escapes code fences and cuts to length, in that order.
 */
#include "services/reports/loop_notices.h"

#include <fmt/core.h>

#include <algorithm>

#include "core/text/text.h"
#include "core/value/value.h"

namespace velmor::services {
namespace {

constexpr std::string_view kAttentionEvent = "needs_attention";
constexpr i64 kAbandonedColour = 0xFFA500;
constexpr size_t kLogLinesShown = 8;
constexpr size_t kLongestReason = 1000;
// The chat service takes 4096 characters of description; the closing fence needs the rest.
constexpr size_t kDescriptionRoom = 4076;
constexpr std::string_view kLogo = "attachment://webhook-logo.png";

// The fallbacks stand in for absent keys only: a key that is there with a null value still goes
// through py_str.
std::string log_line(const DynValue& entry) {
  const DynValue& shown = entry.is_object() ? entry : DynValue::null();
  const auto text = [&](std::string_view key, std::string_view fallback) {
    return shown.contains(key) ? py_str(shown[key]) : std::string(fallback);
  };
  return fmt::format("[{}] Turn {} | {}: {}", text("time", ""), text("turn", "0"),
                     text("action", ""), text("detail", ""));
}

std::string recent_logs(const DynValue& state) {
  const DynArray& log = state["log"].is_array() ? state["log"].items() : DynArray{};
  std::vector<std::string> lines;
  // Taking the smaller of the two sizes keeps the unsigned subtraction from wrapping: 20 entries
  // start at 12, 3 entries start at 0.
  for (size_t i = log.size() - std::min(log.size(), kLogLinesShown); i < log.size(); ++i) {
    lines.push_back(log_line(log[i]));
  }
  return lines.empty() ? "No recent logs." : join(lines, "\n");
}

}  // namespace

void needs_attention_send(Notifier& notifier, std::string_view text) {
  const DynValue message = DynObject{{"content", notifier.host->redact_text(text)}};
  send_report_message(notifier, message, false, kAttentionEvent);
}

DynObject career_abandoned_embed(const ReportHooks& host, std::string_view reason,
                                 const DynValue& state) {
  // Redaction comes before any cut, because half an identifier left at a cut might no longer be
  // recognised. Escaping also comes before it, so that the characters it adds are counted.
  const std::string logs = fence_escape(host.redact_text(recent_logs(state)));
  std::string why = fence_escape(host.redact_text(host.explain_api_error(reason)));
  if (char_count(why) > kLongestReason)
    why = std::string(py_str_prefix(why, kLongestReason)) + "...";

  const std::string header = fmt::format("**Reason:** {}\n\n**Last Logs:**\n```ini\n", why);
  // The longest reason is 1003 characters with its dots, and the header's fixed text is 36, which
  // leaves the logs 4076 - 1039 = 3037. A cut log adds a 15-character marker and the closing fence
  // 4, so the whole comes to 4095 at most. The tail is kept because the newest lines stand last.
  const size_t room = kDescriptionRoom - std::min(kDescriptionRoom, char_count(header));
  const std::string shown =
      char_count(logs) > room ? "...(truncated)\n" + std::string(py_str_tail(logs, room)) : logs;
  return {{"title", "🚧 Career Abandoned — loop continues"},
          {"color", kAbandonedColour},
          {"description", header + shown + "\n```"},
          {"fields", host.session_embed_fields(false)},
          {"thumbnail", DynObject{{"url", kLogo}}},
          {"footer", DynObject{{"text", "Velmor"}, {"icon_url", kLogo}}}};
}

void career_abandoned_send(Notifier& notifier, std::string_view reason, const DynValue& state) {
  const DynValue message =
      DynObject{{"embeds", DynArray{career_abandoned_embed(*notifier.host, reason, state)}}};
  send_report_message(notifier, message, true, kAttentionEvent);
}

}  // namespace velmor::services
