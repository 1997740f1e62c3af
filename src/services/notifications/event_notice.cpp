// Application events as short chat notices with one embed, and their JSON form.
#include <fmt/core.h>

#include "core/text/text.h"
#include "core/value/value.h"
#include "services/notifications/career_report_json.h"
#include "services/notifications/notifier.h"
#include "services/notifications/webhook_enqueue.h"

namespace velmor::services {
namespace {

constexpr u64 kGrey = 0x95A5A6;
constexpr u64 kGreen = 0x57F287;
constexpr u64 kRed = 0xFF6B6B;
constexpr u64 kAmber = 0xF5A623;
constexpr size_t kMostFields = 10;
constexpr size_t kFieldNameLength = 256;
constexpr size_t kFieldValueLength = 1024;

struct EventStyle {
  std::string_view event;
  std::string_view title;
  u64 colour;
};
constexpr EventStyle kEventStyles[] = {
    {"schedule", "📅 Schedule", kGrey},
    {"dailies_done", "✅ Dailies done", kGreen},
    {"rewards_claimed", "🎁 Rewards claimed", kGreen},
    {"needs_attention", "🚨 Needs attention", kRed},
    {"bot_started", "\u25B6\uFE0F Bot started", kGreen},
    {"bot_stopped", "🛑 Bot stopped", kAmber},
};

// An event without a row gets grey and an empty title, which tells event_notice_title to make one
// from the name. The fallback holds a view of the argument, so it must not outlive that text.
EventStyle style_of(std::string_view event) {
  for (const EventStyle& style : kEventStyles) {
    if (style.event == event) return style;
  }
  return {event, {}, kGrey};
}

// Underscores become blanks before the title case, so "career_complete" reads "Career Complete";
// an empty name gives the program's name.
std::string title_of_unknown(std::string_view event) {
  std::string title = py_str_title(replace_all(event, "_", " "));
  return title.empty() ? "Velmor" : title;
}

// The member's text when it was there and truthy, else empty; it leaves the details.
std::string take_text(DynObject& details, std::string_view key) {
  const std::optional<DynValue> value = details.remove(key);
  return value && value->truthy() ? py_str(*value) : std::string();
}

// Takes details in their order until ten fields exist. Nulls, lists, objects and empty texts are
// passed over without using up a place, and they still reach the JSON form, which receives the
// details whole.
DynArray fields_of(const DynObject& details) {
  DynArray fields;
  for (const auto& [key, value] : details) {
    if (fields.size() == kMostFields) break;
    if (!value.is_bool() && !value.is_number() && !value.is_string()) continue;
    const std::string text = py_str(value);
    if (text.empty()) continue;
    const std::string name = py_str_capitalize(replace_all(key, "_", " "));
    fields.emplace_back(DynObject{{"name", py_str_prefix(name, kFieldNameLength)},
                                  {"value", py_str_prefix(text, kFieldValueLength)},
                                  {"inline", true}});
  }
  return fields;
}

}  // namespace

std::string event_notice_title(std::string_view event) {
  const EventStyle style = style_of(event);
  return style.title.empty() ? title_of_unknown(event) : std::string(style.title);
}

DynObject event_embed_build(std::string_view title, std::string_view description, u64 colour,
                            std::string_view label) {
  DynObject embed{{"title", title}, {"description", description}, {"color", colour}};
  if (!label.empty()) embed.set("footer", DynObject{{"text", label}});
  return embed;
}

// Runs in a fixed order: load the settings, filter the event, convert the details, build the
// embed, build the JSON form, queue both. Unreadable settings end it silently, while details that
// cannot be converted leave a log line.
void notify_event(Notifier& notifier, std::string_view event, const DynValue& details_given) {
  // One constant snapshot serves the filter, the JSON form and the queue, so a settings change in
  // between cannot mix two states in a single notice.
  std::shared_ptr<const NotifySettings> settings;
  std::string label;
  std::string version;
  try {
    settings = std::make_shared<const NotifySettings>(notify_settings_load(*notifier.host));
    label = notifier.host->profile_name();
    version = notifier.host->program_version();
  } catch (const Error&) {
    return;
  }
  // Filtering comes before the details are converted, so an event that is switched off logs
  // nothing about malformed details.
  if (!notify_event_allowed(settings->events, event)) return;
  const double now = notifier.sender->services().wall_now();

  DynObject details;
  try {
    if (details_given.truthy()) details = py_dict_from(details_given);
  } catch (const Error& error) {
    notifier.sender->services().log(2, "[webhook] could not queue a delivery: " + error.message());
    return;
  }
  std::string title = event_notice_title(event);
  u64 colour = style_of(event).colour;
  // The three texts are taken out before the fields and the JSON data are made, so title, message
  // and level do not appear a second time there. An empty or falsy title keeps the event's own.
  if (std::string given = take_text(details, "title"); !given.empty()) title = std::move(given);
  const std::string message = take_text(details, "message");
  const std::string level = take_text(details, "level");
  // The level overrides the event's colour: "schedule" with level "error" turns from grey to red.
  // Other levels leave the colour alone.
  if (level == "warn") colour = kAmber;
  if (level == "error") colour = kRed;

  DynObject embed = event_embed_build(title, message, colour, label);
  // The fields have to be read here, because the details are moved into the JSON form below.
  if (DynArray fields = fields_of(details); !fields.empty()) embed.set("fields", std::move(fields));

  // An empty career is enough, since only the envelope is wanted and notice_report_json removes
  // that member again.
  DynObject report =
      notice_report_json(career_report_json_build(event, DynObject{}, *settings, version, now),
                         title, message, std::move(details));

  // Level "error" asks for a mention on any event, "warn" does not; "needs_attention" asks for one
  // whatever its level.
  webhook_enqueue(*notifier.sender, settings,
                  {.title = title,
                   .event = std::string(event),
                   .payload = DynValue(DynObject{{"embeds", DynArray{std::move(embed)}}}),
                   .report = DynValue(std::move(report)),
                   .alert = true,
                   .mention = event == "needs_attention" || level == "error"});
}

void Notifier::notify(std::string_view event, const DynValue& details) {
  notify_event(*this, event, details);
}

}  // namespace velmor::services
