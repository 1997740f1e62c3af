// Report-style messages: the logo and the report's pictures attached, and the JSON report beside
// the chat form, queued as messages that must arrive.
#include <fmt/core.h>

#include <utility>

#include "core/files/files.h"
#include "core/text/text.h"
#include "core/value/value.h"
#include "services/notifications/career_report_json.h"
#include "services/notifications/notifier.h"
#include "services/notifications/webhook_enqueue.h"

namespace velmor::services {
namespace {

constexpr std::string_view kLogoName = "webhook-logo.png";
// Receivers of career reports read their "career", even when a report has none to give.
constexpr std::string_view kCareerEvent = "career_complete";

NotifyErrorKind error_kind_of(const Error& error) {
  if (error.kind() == "ValueError") return NotifyErrorKind::ValueError;
  if (error.kind() == "AttributeError") return NotifyErrorKind::AttributeError;
  if (error.kind() == "OverflowError") return NotifyErrorKind::OverflowError;
  return NotifyErrorKind::TypeError;
}

std::optional<std::string> logo_bytes(const ReportHooks& host) {
  const std::optional<Path> path = host.webhook_logo_path();
  if (!path) return std::nullopt;
  return attempt([&] { return read_file_bytes(*path); });
}

// Without the logo, nothing may point at it.
void logo_references_remove(DynValue& body) {
  if (!body.is_object() || !body.contains("embeds")) return;
  DynArray embeds = py_list(body["embeds"]);
  for (DynValue& embed : embeds) {
    DynObject* members = embed.as_object();
    if (!members) throw py_attribute_error(embed, "pop");
    members->remove("thumbnail");
    if (DynValue* footer = members->find("footer"); footer && footer->is_object()) {
      footer->remove("icon_url");
    }
  }
  body.set("embeds", std::move(embeds));
}

const DynValue* first_embed(const DynValue& body) {
  const DynValue* embeds = body.find("embeds");
  if (!embeds || !embeds->is_array() || embeds->items().empty()) return nullptr;
  const DynValue& first = embeds->items().front();
  return first.is_object() ? &first : nullptr;
}
DynValue* first_embed(DynValue& body) {
  return const_cast<DynValue*>(first_embed(std::as_const(body)));
}

void images_attach(DynValue& body, const ReportImages& images, const NotifySettings& settings,
                   std::vector<WebhookAttachment>& files) {
  const bool art = section_on(settings.sections, "art");
  if (images.thumbnail && art) {
    if (DynValue* embed = first_embed(body)) {
      files.push_back(
          attachment_part(files.size(), images.thumbnail->name, images.thumbnail->bytes));
      embed->set("thumbnail", DynObject{{"url", "attachment://" + images.thumbnail->name}});
    }
  }
  if (images.image && art && section_on(settings.sections, "training")) {
    files.push_back(attachment_part(files.size(), images.image->name, images.image->bytes));
    if (DynValue* embed = first_embed(body)) {
      embed->set("image", DynObject{{"url", "attachment://" + images.image->name}});
    }
  }
}

std::string title_of(const DynValue& body) {
  const DynValue embeds = body.is_object() && body["embeds"].truthy()
                              ? body["embeds"]
                              : DynValue(DynArray{DynObject{}});
  if (!embeds.is_array()) {
    throw type_error(fmt::format("'{}' object is not subscriptable", embeds.type_name()));
  }
  const DynValue& first = embeds.items().empty() ? DynValue::null() : embeds.items().front();
  if (embeds.items().empty()) return {};
  if (!first.is_object()) throw py_attribute_error(first, "get");
  return first["title"].truthy() ? py_str(first["title"]) : std::string();
}

// What the chat form says in words: its first embed's text, or its plain content.
std::string text_of(const DynValue& body) {
  if (const DynValue* embed = first_embed(body)) {
    return (*embed)["description"].truthy() ? py_str((*embed)["description"]) : std::string();
  }
  return body.is_object() && body["content"].truthy() ? py_str(body["content"]) : std::string();
}

// A report whose words are all in its fields (the weekly digest, an Independent Training
// session's report): each field as "name: value", a line apiece.
std::string fields_text_of(const DynValue& body) {
  const DynValue* embed = first_embed(body);
  if (!embed) return {};
  std::vector<std::string> lines;
  for (const DynValue& field : (*embed)["fields"].items()) {
    if (field.is_object()) lines.push_back(py_str(field["name"]) + ": " + py_str(field["value"]));
  }
  return join(lines, "\n");
}

// A message that is no career's report, an alert or a stop, tells a JSON target what its chat
// form tells, as an event's notice does; an empty "career" would tell it nothing. A career report
// without career data keeps its "career" for the receivers that read it, and says beside it in
// words what its chat form says.
DynObject report_of(std::string_view event, const std::optional<DynValue>& career,
                    const DynValue& body, const std::string& title, DynObject report) {
  if (career) return report;
  if (event == kCareerEvent) {
    const std::string text = text_of(body);
    report.set("title", title);
    report.set("message", text.empty() ? fields_text_of(body) : text);
    return report;
  }
  return notice_report_json(std::move(report), title.empty() ? event_notice_title(event) : title,
                            text_of(body), DynObject{});
}

}  // namespace

NotifySettings notify_settings_load(const ReportHooks& host) {
  WebhookSettingsValues values;
  try {
    values = host.webhook_settings();
  } catch (const Error& error) {
    throw runtime_error(fmt::format("notification settings could not be read: {}",
                                    notify_error_kind_name(error_kind_of(error))));
  }
  return notify_settings_parse(
      values.webhooks, OlderWebhook{values.discord_webhook_enabled, values.discord_webhook_url});
}

std::string fence_escape(std::string_view text) { return replace_all(text, "```", "'''"); }

bool send_report_message(Notifier& notifier, const DynValue& body, bool with_logo,
                         std::string_view event, const std::optional<DynValue>& career,
                         const std::optional<ReportImages>& images) {
  auto settings = std::make_shared<const NotifySettings>(notify_settings_load(*notifier.host));
  if (!settings->enabled || webhook_active_targets(*settings).empty()) return false;

  DynValue copy = body;
  std::vector<WebhookAttachment> files;
  if (with_logo) {
    if (std::optional<std::string> logo = logo_bytes(*notifier.host)) {
      files.push_back(attachment_part(0, kLogoName, std::move(*logo)));
    } else {
      logo_references_remove(copy);
    }
  }
  if (images) images_attach(copy, *images, *settings, files);
  DynObject report = career_report_json_build(event, career.value_or(DynObject{}), *settings,
                                              notifier.host->program_version(),
                                              notifier.sender->services().wall_now());
  std::string title = title_of(copy);
  report = report_of(event, career, copy, title, std::move(report));
  return webhook_enqueue(*notifier.sender, std::move(settings),
                         {.files = std::move(files),
                          .title = std::move(title),
                          .payload = std::move(copy),
                          .report = DynValue(std::move(report)),
                          .alert = false});
}

void webhook_sender_shutdown(Notifier& notifier) { webhook_sender_shutdown(*notifier.sender); }

}  // namespace velmor::services
