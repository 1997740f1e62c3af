/*
 * Sends one test message to each active webhook target and folds the outcomes into a single reply
 * object. webhook_test_send loads the settings afresh, may swap in a pasted URL on its local copy,
 * and builds the message once for all targets. Each outcome becomes a TestRow, and the rows feed
 * both the summary sentence and the results array. The early replies for a bad URL or no target
 * return before anything is sent.
 */
#include "services/notifications/webhook_test.h"

#include <fmt/core.h>

#include <algorithm>

#include "core/files/files.h"
#include "core/text/text.h"
#include "services/notifications/career_report_json.h"
#include "services/notifications/webhook_url_mask.h"

namespace velmor::services {
namespace {

constexpr u64 kTestColour = 0xE8C469;
constexpr size_t kBodyLength = 120;
// The embed's thumbnail refers to the attached file by this name, so both uses must stay the same.
constexpr std::string_view kLogoName = "webhook-logo.png";

DynObject refused() {
  return {{"success", false}, {"detail", "That doesn't look like a webhook URL."}};
}

DynObject nothing_to_send() {
  return {{"success", false},
          {"results", DynArray{}},
          {"detail", "No webhook endpoint is set. Add one and paste its URL first."}};
}

// One endpoint's result. status stays empty when no HTTP answer came back, and ok then keeps its
// false.
struct TestRow {
  std::string label;
  std::string format;
  bool ok = false;
  std::optional<int> status;
  std::string detail;
};

TestRow row_of(const NotifyTarget& target, std::string_view format, const SendOutcome& outcome) {
  TestRow row{.label = webhook_target_label(target), .format = std::string(format)};
  // An outcome with an error must return here, because the lines below read outcome.answer.
  if (outcome.error) {
    row.detail = "could not connect (" + *outcome.error + ")";
    return row;
  }
  row.status = outcome.answer->status;
  row.ok = outcome.ok;
  // An accepted test shows only its status. A rejected one also quotes the start of the body, and
  // the strip drops the blank left by an empty one: "HTTP 404 " becomes "HTTP 404".
  row.detail =
      outcome.ok
          ? fmt::format("HTTP {}", *row.status)
          : std::string(py_strip(fmt::format("HTTP {} {}", *row.status,
                                             py_str_prefix(outcome.answer->body, kBodyLength))));
  return row;
}

// With one of two rows accepted this reads "1 of 2 endpoints accepted the test - A (Discord):
// sent; B (JSON): HTTP 404."
std::string summary_of(const std::vector<TestRow>& rows) {
  std::vector<std::string> lines;
  size_t sent = 0;
  for (const TestRow& row : rows) {
    sent += row.ok;
    const std::string outcome = row.ok ? "sent" : row.detail.empty() ? "failed" : row.detail;
    lines.push_back(fmt::format("{} ({}): {}", row.label,
                                row.format == "discord" ? "Discord" : "JSON", outcome));
  }
  const std::string joined = join(lines, "; ");
  // Without the empty check, no rows at all would count as full success, since 0 equals 0.
  if (!rows.empty() && sent == rows.size()) {
    return fmt::format("Test sent to {} endpoint{} - {}.", rows.size(), rows.size() == 1 ? "" : "s",
                       joined);
  }
  return fmt::format("{} of {} endpoints accepted the test - {}.", sent, rows.size(), joined);
}

WebhookMessage test_message(const WebhookTestFacts& facts, const NotifySettings& settings,
                            double now) {
  // The logo is optional: the thumbnail and the file part are both added only when its bytes were
  // read, so the embed does not point at an attachment that is not there.
  const std::optional<std::string> logo = attempt([&] { return read_file_bytes(facts.logo_file); });
  DynObject embed{{"title", "✅ Velmor webhook test"},
                  {"description", "Webhook is working for profile **" + facts.profile_name + "**."},
                  {"color", kTestColour}};
  if (logo) embed.set("thumbnail", DynObject{{"url", "attachment://" + std::string(kLogoName)}});
  embed.set("footer", DynObject{{"text", "Velmor v" + facts.version}});

  // The report is built with an empty career, which is then removed and replaced by a plain
  // message.
  DynObject report = career_report_json_build("test", DynObject{}, settings, facts.version, now);
  report.remove("career");
  report.set("message", "Webhook is working for profile " + facts.profile_name + ".");

  WebhookMessage message{.payload = DynObject{{"embeds", DynArray{std::move(embed)}}},
                         .report = std::move(report),
                         .settings = std::make_shared<const NotifySettings>(settings)};
  if (logo) message.files.push_back(attachment_part(0, kLogoName, *logo));
  return message;
}

}  // namespace

DynObject webhook_test_send(const WebhookTestFacts& facts, Notifier& notifier,
                            std::string_view url_given) {
  NotifySettings settings = notify_settings_load(*notifier.host);
  // Both flags come from the saved settings and are used here only to word the notes at the end.
  const bool careers_on = event_chosen(settings, "career_complete");
  const bool switched_on = settings.enabled;

  const std::string url(py_strip(url_given));
  bool unsaved = false;
  // A blank, masked or already saved URL leaves the stored targets in place, so the test then goes
  // to all active ones, not to that URL alone.
  if (!url.empty() && !is_masked_webhook_url(url)) {
    const bool saved = std::ranges::any_of(
        settings.targets, [&](const NotifyTarget& target) { return py_strip(target.url) == url; });
    if (!saved) {
      if (!url.starts_with("https://") && !url.starts_with("http://")) return refused();
      // Replaces the whole list in the local copy, so only the pasted URL is tested and the stored
      // settings stay as they were.
      settings.targets = {{.name = "This URL", .url = url}};
      unsaved = true;
    }
  }
  const std::vector<NotifyTarget> active = webhook_active_targets(settings);
  // This return also guarantees at least one row below, which rows.front() in the reply depends
  // on.
  if (active.empty()) return nothing_to_send();

  const WebhookServices& services = notifier.sender->services();
  const ChatHosts& hosts = notifier.sender->chat_hosts();
  const WebhookMessage message = test_message(facts, settings, services.wall_now());
  std::vector<TestRow> rows;
  // Targets are tried one after another, and a failed outcome becomes a row without stopping the
  // rest.
  for (const NotifyTarget& target : active) {
    const SendOutcome outcome = webhook_send_once(services, target, message, settings, hosts);
    rows.push_back(row_of(target, webhook_target_format(target, hosts), outcome));
  }

  std::vector<std::string> notes;
  if (!switched_on) {
    notes.emplace_back(
        "Webhooks are switched off, so careers send nothing until you switch them on.");
  }
  if (unsaved)
    notes.emplace_back("This URL is not saved yet - save it, or careers send nothing to it.");
  if (!careers_on)
    notes.emplace_back("'Career finished' is unticked, so career reports are not sent.");
  std::string detail = summary_of(rows);
  if (!notes.empty()) detail += " Note: " + join(notes, " ");

  DynArray results;
  size_t sent = 0;
  for (const TestRow& row : rows) {
    sent += row.ok;
    results.emplace_back(DynObject{{"name", row.label},
                                   {"format", row.format},
                                   {"ok", row.ok},
                                   {"status", row.status},
                                   {"detail", row.detail}});
  }
  // success needs every endpoint to accept. The top-level status is the first row's alone; the
  // others are found in results.
  return {{"success", !rows.empty() && sent == rows.size()},
          {"sent", sent},
          {"total", rows.size()},
          {"results", std::move(results)},
          {"status", rows.front().status},
          {"detail", std::move(detail)}};
}

}  // namespace velmor::services
