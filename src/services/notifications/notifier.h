// The notification context that every message builder holds, one per program: the sender, the
// application's hooks and the reasons already logged for a career report that was
// not sent. Event notices and reports leave through it.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "core/sync/guarded.h"
#include "services/notifications/report_hooks.h"
#include "services/notifications/webhook_delivery.h"
#include "services/notifications/webhook_sender.h"
#include "services/reports/report_catalog.h"

namespace velmor::services {

struct Notifier {
  Notifier(std::shared_ptr<WebhookSender> sender_made, std::shared_ptr<ReportHooks> host_made)
      : sender(std::move(sender_made)), host(std::move(host_made)) {}

  std::shared_ptr<WebhookSender> sender;
  std::shared_ptr<ReportHooks> host;
  Guarded<std::set<std::string, std::less<>>> logged_skip_reasons;
  ReportCatalogCache report_catalogue;

  // The notice of an application event; see notify_event.
  void notify(std::string_view event, const DynValue& details);
};

// The settings in force. Throws Error when they cannot be read.
NotifySettings notify_settings_load(const ReportHooks& host);

// An application event as a chat notice with one embed and its JSON form, queued as an alert.
// Never throws: a notice that cannot be sent is dropped, with a log line where it says why.
void notify_event(Notifier& notifier, std::string_view event, const DynValue& details);
// The headline of an event's notice: "📅 Schedule", "🚨 Needs attention", ... or the event's
// name in words.
std::string event_notice_title(std::string_view event);
DynObject event_embed_build(std::string_view title, std::string_view description, u64 colour,
                            std::string_view label);

struct ReportImage {
  std::string name;
  std::string bytes;
};
struct ReportImages {
  std::optional<ReportImage> thumbnail;  // the first embed's thumbnail
  std::optional<ReportImage> image;      // its large image
};

// A report-style chat message (`body`, usually {"embeds": [...]}) with the logo when asked and the
// images, and its JSON report; queued as a report that must arrive. False when the settings send
// nothing or the queue turned it away. Throws Error for settings that cannot be read or a body of
// the wrong shape; then nothing is queued.
bool send_report_message(Notifier& notifier, const DynValue& body, bool with_logo,
                         std::string_view event, const std::optional<DynValue>& career = {},
                         const std::optional<ReportImages>& images = {});

// "🛑 Bot Stopped": why the loop stopped, its last log lines, the session's times and best
// career. Marks the session's end and forgets the logged skip reasons first. Throws Error.
void send_bot_stopped_report(Notifier& notifier, std::string_view reason, const DynValue& status);

// Every run of three backticks as three apostrophes, so that a text cannot close a code block.
std::string fence_escape(std::string_view text);

// Flushes the queue at the end of the program; see WebhookSender::shutdown.
void webhook_sender_shutdown(Notifier& notifier);

}  // namespace velmor::services
