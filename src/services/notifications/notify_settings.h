// The notification settings in force: where webhook messages go, for which events, what a career
// report carries and under which delivery limits. Read from config.json's "webhooks" block, with
// the older single-webhook keys folded in; the reader never fails and bounds every member.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::services {

struct NotifyTarget {
  std::string name;             // trimmed, may be empty
  std::string url;              // trimmed, never empty
  std::string format = "auto";  // "discord", "json" or "auto"
  bool enabled = true;
};

// The sections of a career report, in their fixed order.
struct ReportSection {
  std::string_view name;
  bool on_by_default;
};
inline constexpr std::array<ReportSection, 9> kReportSections{{{"career_info", true},
                                                               {"final_stats", true},
                                                               {"sparks", true},
                                                               {"skills", true},
                                                               {"racing", true},
                                                               {"training", true},
                                                               {"summary", true},
                                                               {"timeline", false},
                                                               {"art", true}}};

// The events that the user chooses among; their order is that of the chosen events.
struct NotifyEventChoice {
  std::string_view key;
  std::string_view label;
  bool on_by_default;
};
inline constexpr std::array<NotifyEventChoice, 7> kNotifyEvents{{
    {"career_complete", "Career finished", true},
    {"schedule", "Schedule alerts", true},
    {"dailies_done", "Dailies done", false},
    {"rewards_claimed", "Rewards claimed", false},
    {"needs_attention", "Errors / needs attention", true},
    {"bot_started", "Bot started", false},
    {"bot_stopped", "Bot stopped", true},
}};

using TextPairs = std::vector<std::pair<std::string, std::string>>;
using SectionSwitches = std::vector<std::pair<std::string, bool>>;

// The seven members that the rules reader takes from the block.
struct NotifyRules {
  bool enabled = false;
  std::string mention;
  i64 rate_per_minute = 10;
  double coalesce_window_s = 2.0;
  i64 retries = 3;
  TextPairs tags;
  SectionSwitches sections;  // all nine, in their order
};

struct NotifySettings {
  std::vector<NotifyTarget> targets;
  SectionSwitches sections;
  TextPairs tags;
  std::vector<std::string> events;
  std::string mention;
  i64 retries = 3;
  i64 timeout_ms = 8000;
  i64 rate_per_minute = 10;
  double coalesce_window_s = 2.0;
  bool enabled = false;
  bool on_incomplete = false;
};

// The older single chat webhook, as stored: "discord_webhook_enabled" and "discord_webhook_url".
struct OlderWebhook {
  DynValue enabled;
  DynValue url;
};

// `rules_block` is {"notifications": {...}}.
NotifyRules notify_rules_parse(const DynValue& rules_block);
// Runs of white space as one blank, at most 200 characters; digits alone become "<@digits>".
std::string mention_text(std::string_view text);

// Without `older`, the normalising read of a posted block.
NotifySettings notify_settings_parse(const DynValue& webhooks,
                                     const std::optional<OlderWebhook>& older = std::nullopt);
// The written form, members in their stored order.
DynObject notify_settings_to_json(const NotifySettings& settings);
// [{"key", "label", "default"}, ...] in table order.
DynArray notify_event_choices();
// {"career_info": true, ...}: the nine sections with their defaults.
DynObject report_section_defaults();

// The first entry of that name decides; a name that is not there counts as on.
bool section_on(const SectionSwitches& sections, std::string_view name);
// False only for one of the seven known events that is not chosen.
bool notify_event_allowed(const std::vector<std::string>& events, std::string_view name);
bool event_chosen(const NotifySettings& settings, std::string_view name);

// The kinds of failure of a settings reading, named as the script language names them.
enum class NotifyErrorKind { TypeError, ValueError, AttributeError, OverflowError };
std::string_view notify_error_kind_name(NotifyErrorKind kind);

// The lower-cased host of an address, or nothing.
std::optional<std::string> url_host(std::string_view url);

}  // namespace velmor::services
