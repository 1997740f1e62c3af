/*
 * Turns one alert into a single embed, queues it through send_report_message without logo, career
 * or images, and hands a thrown Error back as text.
 */
#include "services/notifications/schedule_alert.h"

namespace velmor::services {
namespace {

constexpr std::string_view kScheduleEvent = "schedule";
constexpr i64 kErrorColour = 0xFF6B6B;
constexpr i64 kWarnColour = 0xF5A623;
constexpr i64 kInfoColour = 0x95A5A6;

i64 colour_of(int level) {
  switch (level) {
    case 0: return kErrorColour;
    case 1: return kWarnColour;
    // Any level other than 0 and 1 gets the info colour.
    default: return kInfoColour;
  }
}

}  // namespace

std::string schedule_alert_send(Notifier& notifier, std::string_view title, std::string_view detail,
                                int level) {
  try {
    DynObject embed{{"title", title},
                    {"description", notifier.host->redact_text(detail)},
                    {"color", colour_of(level)}};
    if (const std::string footer = notifier.host->profile_name(); !footer.empty()) {
      embed.set("footer", DynObject{{"text", footer}});
    }
    // The returned bool is dropped: with notifications off or no active target the result is still
    // an empty text.
    send_report_message(notifier, DynObject{{"embeds", DynArray{std::move(embed)}}}, false,
                        kScheduleEvent);
    return {};
  } catch (const Error& error) {
    return error.display();
  }
}

}  // namespace velmor::services
